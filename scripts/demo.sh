#!/usr/bin/env bash
# The main job on the bundled sample schema, from a fresh machine:
#   installs and builds (scripts/setup.sh), starts a throwaway MariaDB server on 127.0.0.1,
#   converts every table of the sample schema unattended with the headless runner, and shows
#   the run log and where the converted tables are. The server is left running so the tables
#   can be looked at; the last lines say how to reach and stop it.
#   scripts/demo.sh [--gui]     --gui: run the same settings file through the window program
#                               (on a virtual display when there is no desktop)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLMERE_BUILD_DIR:-$here/build}
demo=$build/demo
server=$build/demo-server

"$here/scripts/setup.sh" "$build" >&2

"$here/scripts/mysql-server.sh" stop "$server" >/dev/null 2>&1 || true
"$here/scripts/mysql-server.sh" start "$server" >&2
# shellcheck disable=SC1091
source "$server/server.env"

rm -rf "$demo"
mkdir -p "$demo"
chmod 700 "$demo"
settings=$demo/sample.qmset
# The wizard's "Create Shortcut File" writes this file with the passwords encrypted for the
# user; here the password of the throwaway server goes in plain, which the reader accepts.
(
  umask 077
  printf '%s\r\n' \
    "accessmode=0" \
    "mysqldatabase=$QM_MYSQL_DATABASE" \
    "port=$QM_MYSQL_PORT" \
    "mysqlu=$QM_MYSQL_USER" \
    "mysqlp=$QM_MYSQL_PASSWORD" \
    "host=" \
    "oracleh=sqlite:$build/samples/hr_sample.sqlite" \
    "oracleu=hr" \
    "oraclep=" \
    "processtable=0" \
    "character_set=utf8mb4" \
    "tabledefonly=0" \
    "skipindex=0" \
    "nameuppercase=1" \
    "verify=1" \
    "alltables=1" \
    "constraints=1" >"$settings"
)

# The demo keeps its saved wizard settings apart from the user's own.
export XDG_CONFIG_HOME=$demo/config XDG_DATA_HOME=$demo/data

status=0
if [[ "${1:-}" == "--gui" ]]; then
  echo "Running the wizard unattended on $settings ..." >&2
  QUILLMERE_BUILD_DIR=$build "$here/scripts/run.sh" "$settings" || status=$?
  cat "${settings%.*}.log"
else
  echo "Running quillmere-batch $settings ..." >&2
  "$build/src/app/quillmere-batch" "$settings" || status=$?
fi

echo
echo "Run log saved to ${settings%.*}.log (exit status $status)."
echo "Converted tables, in database $QM_MYSQL_DATABASE on 127.0.0.1:$QM_MYSQL_PORT:"
client=(mariadb --no-defaults -h 127.0.0.1 -P "$QM_MYSQL_PORT" -u "$QM_MYSQL_USER"
        -p"$QM_MYSQL_PASSWORD" "$QM_MYSQL_DATABASE")
# Exact row counts, one query per table (the statistics would only estimate them).
counts=$("${client[@]}" -N -e "select group_concat(concat('select ', quote(table_name),
  ' as table_name, count(*) as row_count from \`', replace(table_name, '\`', '\`\`'), '\`')
  order by table_name separator ' union all ')
  from information_schema.tables where table_schema = database()")
if [[ -n "$counts" && "$counts" != "NULL" ]]; then
  "${client[@]}" --table -e "$counts"
fi
echo "Keys and constraints they carry:"
"${client[@]}" --table -e "select table_name, constraint_type, count(*) as constraints
  from information_schema.table_constraints where table_schema = database()
  group by table_name, constraint_type order by table_name, constraint_type"
echo "Look at them:  mariadb --no-defaults -h 127.0.0.1 -P $QM_MYSQL_PORT -u $QM_MYSQL_USER -p $QM_MYSQL_DATABASE"
echo "               (password in $server/server.env)"
echo "Stop the server: scripts/mysql-server.sh stop $server"
exit "$status"
