#!/usr/bin/env bash
# The row-transfer benchmark: CopyRows against LOAD DATA LOCAL INFILE and against one
# INSERT per row, for each table size given (default 1 000 000 and 3 000 000 rows).
#
#   scripts/bench.sh [--per-row ROWS] [SIZE...]
#
# Builds the benchmark (Release, build-bench/), checks its own parts, writes a sample
# source per size, starts a throwaway MariaDB server, runs copy_bench on every size and
# prints one table. The server is stopped and the big files removed however it ends.
# --per-row sets how many rows the slow one-INSERT-per-row method writes (default
# 200 000; 0 leaves it out). Needs the packages of scripts/setup.sh.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$here/build-bench
data=$build/bench-data
server=$build/bench-server

usage() {
    sed -n '5p' "$0" | sed 's/^#  *//' >&2
    exit 2
}

per_row=200000
sizes=()
while (($#)); do
    case $1 in
    --per-row)
        (($# >= 2)) || usage
        per_row=$2
        shift 2
        ;;
    -h | --help) usage ;;
    *)
        sizes+=("$1")
        shift
        ;;
    esac
done
((${#sizes[@]})) || sizes=(1000000 3000000)
[[ "$per_row" =~ ^[0-9]+$ ]] || { echo "bench.sh: --per-row needs a whole number" >&2; exit 2; }
for n in "${sizes[@]}"; do
    [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "bench.sh: '$n' is not a row count of 1 or more" >&2; exit 2; }
done

# The project's tests are left out: the benchmark does not need them to build.
cmake -S "$here" -B "$build" -G Ninja -DQUILLMERE_WITH_GUI=OFF -DQUILLMERE_WITH_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target make_source copy_bench bench_tests
"$build/bench/bench_tests" --gtest_brief=1

mkdir -p "$data"
cleanup() {
    "$here/scripts/mysql-server.sh" stop "$server" || true
    rm -f "$data"/source-*.sqlite "$data"/source-*.tsv
}
trap cleanup EXIT
"$here/scripts/mysql-server.sh" start "$server" >/dev/null

summaries=()
for n in "${sizes[@]}"; do
    echo "== $n rows"
    source_file=$data/source-$n.sqlite
    "$build/bench/make_source" "$source_file" "$n"
    "$build/bench/copy_bench" --source "$source_file" --server-env "$server/server.env" \
        --per-row "$per_row" | tee "$data/result-$n.txt"
    summaries+=("$(grep '^SUMMARY ' "$data/result-$n.txt")")
    rm -f "$source_file"
done

# One line per size from the SUMMARY lines (key=value pairs).
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
echo
echo "Row transfer, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
printf '%10s %12s %12s %12s %10s %12s %14s %12s\n' rows CopyRows/s 'LOAD DATA/s' 'per-row/s' \
    'CR/LOAD' 'CR/per-row' 'CopyRows RSS' 'load avg'
for s in "${summaries[@]}"; do
    printf '%10s %12s %12s %12s %10s %12s %11s MB %12s\n' "$(field "$s" rows)" \
        "$(field "$s" copyrows)" "$(field "$s" loaddata)" "$(field "$s" perrow)" \
        "$(field "$s" ratio_load)" "$(field "$s" ratio_perrow)" \
        "$(awk -v kb="$(field "$s" rss_kb)" 'BEGIN { printf "%.1f", kb / 1024 }')" \
        "$(field "$s" load)"
done
((per_row == 0)) || echo "(one INSERT per row: measured on the first $per_row rows of each size)"
