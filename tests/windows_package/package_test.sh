#!/usr/bin/env bash
# The Windows package, end to end under Wine: unpack the zip, write a settings file the way
# the shortcut builder does on Windows (passwords protected by DPAPI), run the packaged
# quillmere-batch.exe on the packaged sample schema into the native MariaDB server, and
# check the exit status, the log beside the settings file and the tables in MySQL; then
# the same with the packaged window program, quillmere.exe, run unattended.
#
#   package_test.sh ZIP WRITE_SETTINGS_EXE SERVER_ENV WORK_DIR
#
# The settings file lies in a folder named "Lauf fünf" so that the path goes through the
# command line, the settings reader and the log writer as UTF-16/UTF-8, not the ANSI code
# page. The package's own quillmere-batch.exe must find libmariadb.dll beside it: no DLL
# folder is added to Wine's search path.
set -euo pipefail

zip=$1 writer=$2 server_env=$3 work=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run=$here/scripts/wine-run.sh
# Wine reads the command line in the locale's character set.
export LC_ALL=C.UTF-8
unset QM_WINE_PATH

fail() {
    echo "package_test: $*" >&2
    exit 1
}
windows_path() {  # Wine's Z: drive is the Unix root
    local p=$1
    echo "Z:${p//\//\\}"
}

[[ -f "$zip" ]] || fail "no package at $zip (scripts/windows.sh makes it)"
[[ -f "$server_env" ]] || fail "no MySQL server settings at $server_env"
# shellcheck disable=SC1090
source "$server_env"

rm -rf "$work"
mkdir -p "$work/package" "$work/Lauf fünf"
(cd "$work/package" && cmake -E tar xf "$zip")
for f in quillmere.exe quillmere-batch.exe libmariadb.dll docs/help.html samples/hr_sample.sqlite \
    README-Windows.txt licenses/MariaDB-Connector-C-LGPL-2.1.txt licenses/SQLite.txt; do
    [[ -f "$work/package/$f" ]] || fail "the package lacks $f at its top level"
done

# Self-contained: every DLL a program or library of the package imports is in the package
# or part of Windows itself (a MinGW runtime DLL such as libgcc_s_seh-1.dll is not).
system_dlls=(kernel32.dll advapi32.dll crypt32.dll ole32.dll oleaut32.dll shell32.dll user32.dll
    gdi32.dll comctl32.dll comdlg32.dll msvcrt.dll bcrypt.dll secur32.dll shlwapi.dll ws2_32.dll
    ntdll.dll)
windows_dlls=" ${system_dlls[*]} "
while IFS= read -r -d '' binary; do
    while read -r dll; do
        lower=${dll,,}
        [[ "$windows_dlls" == *" $lower "* || "$lower" == api-ms-win-* ]] && continue
        [[ -n "$(find "$work/package" -iname "$dll" -print -quit)" ]] ||
            fail "${binary#"$work/package/"} needs $dll, which is neither in the package nor part of Windows"
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$work/package" \( -iname '*.exe' -o -iname '*.dll' \) -print0)

# A database of its own, so that the other MySQL tests' tables do not meet these.
database=quillmere_package
client=(mariadb --no-defaults -h 127.0.0.1 -P "$QM_MYSQL_PORT" -u "$QM_MYSQL_USER"
    "-p$QM_MYSQL_PASSWORD")
"${client[@]}" -e "DROP DATABASE IF EXISTS $database; CREATE DATABASE $database CHARACTER SET utf8mb4"
sed "s/^QM_MYSQL_DATABASE=.*/QM_MYSQL_DATABASE=$database/" "$server_env" >"$work/server.env"

settings="$work/Lauf fünf/sample.qmset"
"$wine_run" "$writer" "$(windows_path "$work/server.env")" \
    "$(windows_path "$work/package/samples/hr_sample.sqlite")" "$(windows_path "$settings")" ||
    fail "the settings writer failed"
[[ -f "$settings" ]] || fail "no settings file written"
if grep -q -- "$QM_MYSQL_PASSWORD" "$settings" || grep -q "hr-password" "$settings"; then
    fail "a password stands in the settings file in the clear"
fi

status=0
"$wine_run" "$work/package/quillmere-batch.exe" --quiet "$(windows_path "$settings")" \
    >"$work/stdout.txt" 2>"$work/stderr.txt" || status=$?
log="$work/Lauf fünf/sample.log"
if ((status != 0)); then
    cat "$work/stderr.txt" >&2
    [[ -f "$log" ]] && cat "$log" >&2
    fail "quillmere-batch.exe ended with status $status"
fi
[[ -f "$log" ]] || fail "no log beside the settings file"

# The log: ANSI code page (the sample's text is plain ASCII, so no byte-order mark and no
# byte above 0x7F), CR LF line ends, the run's first and closing lines.
[[ "$(head -c 3 "$log" | od -An -tx1 | tr -d ' ')" != efbbbf ]] || fail "the log has a UTF-8 BOM"
LC_ALL=C grep -q -P '[\x80-\xff]' "$log" && fail "the log holds bytes outside ASCII"
[[ $(grep -c $'\r$' "$log") -eq $(wc -l <"$log") ]] || fail "the log's lines do not end in CR LF"
head -n 1 "$log" | grep -q "^Start time:" || fail "the log does not begin with its start time"
grep -q "^Wizard has migrated your Oracle database to MySQL server successfully." "$log" ||
    fail "the log does not end in success: $(tail -n 5 "$log")"
grep -q "^Verify table EMPLOYEES .* Rows ...Done" "$log" || fail "EMPLOYEES was not verified"

# What arrived: every table of the sample with its rows.
expected=$(sqlite3 "$work/package/samples/hr_sample.sqlite" \
    "select count(*) from user_tables")
actual=$("${client[@]}" -N -e "select count(*) from information_schema.tables
    where table_schema = '$database'")
[[ "$actual" == "$expected" ]] || fail "$actual tables in MySQL, $expected in the sample"
rows=$(sqlite3 "$work/package/samples/hr_sample.sqlite" "select count(*) from employees")
[[ "$("${client[@]}" -N -e "select count(*) from $database.EMPLOYEES")" == "$rows" ]] ||
    fail "EMPLOYEES does not hold the sample's $rows rows"

# The window program runs the same settings file unattended: it goes through the wizard
# by itself, writes the log over the last one and ends (Wine draws its window nowhere).
"${client[@]}" -e "DROP DATABASE $database; CREATE DATABASE $database CHARACTER SET utf8mb4"
rm -f "$log"
status=0
"$wine_run" "$work/package/quillmere.exe" "$(windows_path "$settings")" \
    >"$work/stdout.txt" 2>"$work/stderr.txt" || status=$?
((status == 0)) || { cat "$work/stderr.txt" >&2; fail "quillmere.exe ended with status $status"; }
[[ -f "$log" ]] || fail "quillmere.exe wrote no log beside the settings file"
grep -q "^Wizard has migrated your Oracle database to MySQL server successfully." "$log" ||
    fail "the window program's log does not end in success: $(tail -n 5 "$log")"
actual=$("${client[@]}" -N -e "select count(*) from information_schema.tables
    where table_schema = '$database'")
[[ "$actual" == "$expected" ]] || fail "quillmere.exe: $actual tables in MySQL, $expected in the sample"

"${client[@]}" -e "DROP DATABASE $database"
echo "package_test: the packaged quillmere-batch.exe and quillmere.exe each converted $actual tables (exit 0)"
