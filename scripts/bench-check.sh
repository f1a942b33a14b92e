#!/usr/bin/env bash
# The pre-flight check against the copy: `quillmere-batch --check` and the copy itself of
# the same sample-source table, each run --repeat times (median), on the throwaway server
# of scripts/bench.sh, with the machine's core count.
#
#   scripts/bench-check.sh [--rows N] [--shape typical|wide|lob] [--repeat N] [--jobs K]
#
# Defaults: 1 000 000 typical rows, 3 runs, 1 job (the copy and the check run with the same
# jobs; with more than one the check reads a big table in a range a job). Builds the program and make_source (Release,
# build-bench/ or QM_BENCH_BUILD), starts the server (QM_BENCH_SERVER) and stops it, and
# removes the source and settings however it ends.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_BENCH_BUILD:-$here/build-bench}
server=${QM_BENCH_SERVER:-$build/bench-server}
work=$build/bench-data/check

rows=1000000
shape=typical
repeat=3
jobs=1
while (($#)); do
    case $1 in
    --rows | --shape | --repeat | --jobs)
        (($# >= 2)) || { echo "bench-check.sh: $1 needs a value" >&2; exit 2; }
        case $1 in
        --rows) rows=$2 ;;
        --shape) shape=$2 ;;
        --repeat) repeat=$2 ;;
        --jobs) jobs=$2 ;;
        esac
        shift 2
        ;;
    *)
        sed -n '6p' "$0" | sed 's/^#  *//' >&2
        exit 2
        ;;
    esac
done
[[ $rows =~ ^[1-9][0-9]*$ && $repeat =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]] ||
    { echo "bench-check.sh: --rows, --repeat and --jobs take whole numbers of 1 or more" >&2; exit 2; }

cmake -S "$here" -B "$build" -G Ninja -DQUILLMERE_WITH_GUI=OFF -DQUILLMERE_WITH_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillmere-batch make_source

mkdir -p "$work"
cleanup() {
    "$here/scripts/mysql-server.sh" stop "$server" >/dev/null 2>&1 || true
    rm -f "$work"/*.sqlite "$work"/*.qmset
}
trap cleanup EXIT
QM_MYSQL_SERVER_OPTIONS="--innodb-buffer-pool-size=2G --innodb-log-file-size=2G" \
    "$here/scripts/mysql-server.sh" start "$server" >/dev/null
# shellcheck disable=SC1091
source "$server/server.env"

"$build/bench/make_source" "$work/source.sqlite" "$rows" --shape "$shape" >/dev/null
settings=$work/check.qmset
(
    umask 077
    printf '%s\r\n' "accessmode=0" "mysqldatabase=$QM_MYSQL_DATABASE" "port=$QM_MYSQL_PORT" \
        "mysqlu=$QM_MYSQL_USER" "mysqlp=$QM_MYSQL_PASSWORD" "host=" \
        "oracleh=sqlite:$work/source.sqlite" "oracleu=bench" "oraclep=" "processtable=0" \
        "character_set=utf8mb4" "tabledefonly=0" "skipindex=0" "nameuppercase=1" "verify=0" \
        "alltables=1" "constraints=0" "jobs=$jobs" >"$settings"
)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# The median of the runs' seconds of one command.
median() {
    local times=()
    for ((i = 0; i < repeat; i++)); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || { echo "bench-check.sh: $* failed" >&2; exit 1; }
        end=$(date +%s.%N)
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((repeat + 1) / 2))p"
    echo "runs: ${times[*]}" >&2
}

program=$build/src/app/quillmere-batch
echo "Check against copy, $(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) cores (nproc), $rows $shape rows, $jobs jobs, median of $repeat"
copy=$(median "$program" --quiet "$settings")
check=$(median "$program" --quiet --check "$settings")
awk -v c="$copy" -v k="$check" 'BEGIN { printf "copy  %8.2f s\ncheck %8.2f s\ncheck / copy %.2f\n", c, k, k / c }'
