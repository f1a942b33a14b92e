#!/usr/bin/env bash
# The copy with its journal (resume=1) against the copy without, and both against the
# server's own LOAD DATA of the same rows from a file, in the same run: --repeat rounds of
# the three in turn (median of each), on the throwaway server of scripts/bench.sh, with the
# machine's core count.
#
#   scripts/bench-resume.sh [--rows N] [--repeat N] [--path load-data|insert]
#
# Defaults: 1 000 000 typical rows with their primary key (the journaled single read goes in
# its order), 5 rounds (the two copies take turns at going first), LOAD DATA. One job: the server's reference is one LOAD DATA stream.
# Builds the program and make_source (Release, build-bench/ or QM_BENCH_BUILD), starts the
# server (QM_BENCH_SERVER) and stops it, and removes the source, the row file and the
# settings however it ends. Needs the sqlite3 and mariadb clients.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_BENCH_BUILD:-$here/build-bench}
server=${QM_BENCH_SERVER:-$build/bench-server}
work=$build/bench-data/resume

rows=1000000
repeat=5
path=load-data
while (($#)); do
    case $1 in
    --rows | --repeat | --path)
        (($# >= 2)) || { echo "bench-resume.sh: $1 needs a value" >&2; exit 2; }
        case $1 in
        --rows) rows=$2 ;;
        --repeat) repeat=$2 ;;
        --path) path=$2 ;;
        esac
        shift 2
        ;;
    *)
        sed -n '7p' "$0" | sed 's/^#  *//' >&2
        exit 2
        ;;
    esac
done
[[ $rows =~ ^[1-9][0-9]*$ && $repeat =~ ^[1-9][0-9]*$ ]] ||
    { echo "bench-resume.sh: --rows and --repeat take whole numbers of 1 or more" >&2; exit 2; }
[[ $path == load-data || $path == insert ]] ||
    { echo "bench-resume.sh: --path is load-data or insert" >&2; exit 2; }
for tool in sqlite3 mariadb; do
    command -v "$tool" >/dev/null ||
        { echo "bench-resume.sh: $tool not found (apt-get install sqlite3 mariadb-client)" >&2; exit 2; }
done

cmake -S "$here" -B "$build" -G Ninja -DQUILLMERE_WITH_GUI=OFF -DQUILLMERE_WITH_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillmere-batch make_source

mkdir -p "$work"
cleanup() {
    "$here/scripts/mysql-server.sh" stop "$server" >/dev/null 2>&1 || true
    rm -f "$work"/*.sqlite "$work"/*.qmset "$work"/*.log "$work"/*.tsv "$work"/client.cnf
}
trap cleanup EXIT
QM_MYSQL_SERVER_OPTIONS="--innodb-buffer-pool-size=2G --innodb-log-file-size=2G" \
    "$here/scripts/mysql-server.sh" start "$server" >/dev/null
# shellcheck disable=SC1091
source "$server/server.env"

"$build/bench/make_source" "$work/source.sqlite" "$rows" --primary-key >/dev/null
table=$(sqlite3 "$work/source.sqlite" "select table_name from user_tables limit 1")
# The same rows as a file in LOAD DATA's format, for the server's own load.
sqlite3 -batch -noheader -separator $'\t' -nullvalue '\N' "$work/source.sqlite" \
    "select * from \"$table\"" >"$work/rows.tsv"

write_settings() {
    local file=$1
    shift
    (
        umask 077
        printf '%s\r\n' "accessmode=0" "mysqldatabase=$QM_MYSQL_DATABASE" "port=$QM_MYSQL_PORT" \
            "mysqlu=$QM_MYSQL_USER" "mysqlp=$QM_MYSQL_PASSWORD" "host=" \
            "oracleh=sqlite:$work/source.sqlite" "oracleu=bench" "oraclep=" "processtable=0" \
            "character_set=utf8mb4" "tabledefonly=0" "skipindex=0" "nameuppercase=1" \
            "verify=0" "alltables=1" "constraints=1" "jobs=1" "$@" >"$file"
    )
}
write_settings "$work/plain.qmset"
write_settings "$work/journal.qmset" "resume=1"
(
    umask 077
    printf '[client]\nhost=127.0.0.1\nport=%s\nuser=%s\npassword=%s\nlocal-infile=1\n' \
        "$QM_MYSQL_PORT" "$QM_MYSQL_USER" "$QM_MYSQL_PASSWORD" >"$work/client.cnf"
)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QUILLMERE_APPLY_PATH=$path
program=$build/src/app/quillmere-batch
sql() { mariadb --defaults-file="$work/client.cnf" "$QM_MYSQL_DATABASE" -e "$1"; }

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "bench-resume.sh: $* failed" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
# The server's own load into a table made as the program makes it, with its key.
reference() {
    sql "drop table if exists REFERENCE; create table REFERENCE like \`$table\`"
    seconds sql "load data local infile '$work/rows.tsv' into table REFERENCE character set utf8mb4"
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

plain=() journal=() server_load=()
"$program" --quiet "$work/plain.qmset" >/dev/null 2>&1  # the table to copy the reference's from
# The two copies take turns at going first, so that neither always follows the other.
for ((i = 0; i < repeat; i++)); do
    if ((i % 2 == 0)); then
        plain+=("$(seconds "$program" --quiet "$work/plain.qmset")")
        journal+=("$(seconds "$program" --quiet "$work/journal.qmset")")
    else
        journal+=("$(seconds "$program" --quiet "$work/journal.qmset")")
        plain+=("$(seconds "$program" --quiet "$work/plain.qmset")")
    fi
    server_load+=("$(reference)")
done
p=$(median "${plain[@]}")
j=$(median "${journal[@]}")
l=$(median "${server_load[@]}")
echo "Copy with and without the journal, $(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) cores (nproc), $rows typical rows with their key, $path, 1 job, median of $repeat"
echo "runs without: ${plain[*]}"
echo "runs with:    ${journal[*]}"
echo "LOAD DATA:    ${server_load[*]}"
awk -v p="$p" -v j="$j" -v l="$l" 'BEGIN {
    printf "without journal %7.2f s   %.2f x the server'"'"'s LOAD DATA\n", p, l / p
    printf "with journal    %7.2f s   %.2f x the server'"'"'s LOAD DATA\n", j, l / j
    printf "LOAD DATA       %7.2f s\n", l
    printf "with / without journal (speed): %.3f\n", p / j
}'
