#!/usr/bin/env bash
# The parallel benchmark: quillmere-batch copying tables with --jobs k for k = 1, 2, 4, 8 (as
# far as the machine's cores allow), each against k LOAD DATA LOCAL INFILE streams at once of
# the same rows, for eight equal tables, one table eight times larger than seven small ones,
# and one big table alone; k streams into ONE table, with and without its primary key (how
# many writers one table takes); and a sales table with five indexes built after its rows.
#
#   scripts/bench-parallel.sh [--rows N] [--repeat N] [--keys] [parallel_bench options ...]
#
# --rows is the size of each of the eight equal tables (default 250 000); --repeat takes the
# median of N runs of each measurement (default 1). --keys measures the three cases of equal,
# uneven and big tables with primary keys: the source declares each table's ID its primary
# key, the program keeps keys and constraints (constraints=1) and the LOAD DATA tables have
# the same key before their rows; its report goes to BUILD/bench-data/parallel-keys-result.txt
# unless QM_BENCH_REPORT names another. Further options go to parallel_bench
# unchanged (--small-rows, --big-rows, --writers-rows, --sales-rows, --widths, --split-rows,
# --only, --index-build, --key-cases, --key-without-program, --keep-tables;
# BUILD/bench/parallel_bench --help lists them). Builds the benchmark and the program
# (Release, build-bench/), checks the benchmark's own parts, starts a throwaway MariaDB server
# and stops it, and removes the sources and LOAD DATA files, however the run ends. The report is kept in BUILD/bench-data/parallel-result.txt, or in
# the file QM_BENCH_REPORT names. QM_BENCH_BUILD and QM_BENCH_SERVER choose other folders for
# the build and the server. Needs the packages of scripts/setup.sh.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_BENCH_BUILD:-$here/build-bench}
data=$build/bench-data
work=$data/parallel
server=${QM_BENCH_SERVER:-$build/bench-server}
report=${QM_BENCH_REPORT:-}

usage() {
    sed -n '8p' "$0" | sed 's/^#  *//' >&2
    exit 2
}

rows=250000
repeat=1
keys=0
passed=()
while (($#)); do
    case $1 in
    --rows | --repeat)
        (($# >= 2)) || usage
        [[ "$2" =~ ^[1-9][0-9]*$ ]] ||
            { echo "bench-parallel.sh: $1 needs a whole number of 1 or more" >&2; exit 2; }
        if [[ $1 == --rows ]]; then rows=$2; else repeat=$2; fi
        shift 2
        ;;
    --keys)
        keys=1
        passed+=("$1")
        shift
        ;;
    -h | --help) usage ;;
    *)
        passed+=("$1")
        shift
        ;;
    esac
done

if [[ -z $report ]]; then
    if ((keys)); then report=$data/parallel-keys-result.txt; else report=$data/parallel-result.txt; fi
fi

# The project's tests are left out: the benchmark does not need them to build.
cmake -S "$here" -B "$build" -G Ninja -DQUILLMERE_WITH_GUI=OFF -DQUILLMERE_WITH_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target parallel_bench bench_tests quillmere-batch
"$build/bench/bench_tests" --gtest_brief=1

mkdir -p "$work"
cleanup() {
    "$here/scripts/mysql-server.sh" stop "$server" || true
    # The settings files hold the server's password; the logs stay to be looked at.
    rm -f "$work"/*.sqlite "$work"/*.tsv "$work"/*.qmset
}
trap cleanup EXIT
# The same server as scripts/bench.sh starts: memory for the whole data set and a redo log
# larger than one run, so that no method pays for the server writing pages out.
QM_MYSQL_SERVER_OPTIONS="--innodb-buffer-pool-size=2G --innodb-log-file-size=2G" \
    "$here/scripts/mysql-server.sh" start "$server" >/dev/null

"$build/bench/parallel_bench" --server-env "$server/server.env" \
    --program "$build/src/app/quillmere-batch" --work "$work" \
    --rows "$rows" --repeat "$repeat" "${passed[@]}" | tee "$report"
