#!/usr/bin/env bash
# The row-transfer benchmark: CopyRows against LOAD DATA LOCAL INFILE and against one
# INSERT per row, for each table shape and size given, and the verification of the copied
# table against the CopyRows time.
#
#   scripts/bench.sh [--per-row ROWS] [[SHAPE:]ROWS ...]
#
# SHAPE is typical (the default for a bare number), wide or lob; without sizes it runs
# typical:1000000 typical:3000000 wide:200000 lob:200. Builds the benchmark (Release,
# build-bench/), checks its own parts, starts a throwaway MariaDB server, writes a sample
# source per size, runs copy_bench on it and ends with one table per shape. The server is
# stopped and the big files removed however it ends. --per-row sets how many rows the
# slow one-INSERT-per-row method writes (default 200 000, never more than the size; 0
# leaves it out). QM_BENCH_BUILD and QM_BENCH_SERVER choose other folders for the build
# and the server. Needs the packages of scripts/setup.sh.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_BENCH_BUILD:-$here/build-bench}
data=$build/bench-data
server=${QM_BENCH_SERVER:-$build/bench-server}
shapes=(typical wide lob)

usage() {
    sed -n '5p' "$0" | sed 's/^#  *//' >&2
    exit 2
}

per_row=200000
runs=()
while (($#)); do
    case $1 in
    --per-row)
        (($# >= 2)) || usage
        per_row=$2
        shift 2
        ;;
    -h | --help) usage ;;
    *)
        runs+=("$1")
        shift
        ;;
    esac
done
((${#runs[@]})) || runs=(typical:1000000 typical:3000000 wide:200000 lob:200)
[[ "$per_row" =~ ^[0-9]+$ ]] || { echo "bench.sh: --per-row needs a whole number" >&2; exit 2; }
for i in "${!runs[@]}"; do
    [[ "${runs[$i]}" == *:* ]] || runs[$i]=typical:${runs[$i]}
    shape=${runs[$i]%%:*}
    n=${runs[$i]#*:}
    [[ " ${shapes[*]} " == *" $shape "* ]] ||
        { echo "bench.sh: '$shape' is not a shape (${shapes[*]})" >&2; exit 2; }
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
# Memory for the whole data set and a redo log larger than one run, as a server set up for a
# migration has: otherwise the server stalls now and then to write pages out, at moments
# that fall on one method or the other and swamp the difference being measured.
QM_MYSQL_SERVER_OPTIONS="--innodb-buffer-pool-size=2G --innodb-log-file-size=2G" \
    "$here/scripts/mysql-server.sh" start "$server" >/dev/null

summaries=()
for run in "${runs[@]}"; do
    shape=${run%%:*}
    n=${run#*:}
    echo "== $shape, $n rows"
    source_file=$data/source-$shape-$n.sqlite
    result=$data/result-$shape-$n.txt
    "$build/bench/make_source" "$source_file" "$n" --shape "$shape"
    "$build/bench/copy_bench" --source "$source_file" --server-env "$server/server.env" \
        --per-row "$per_row" | tee "$result"
    summaries+=("$(grep '^SUMMARY ' "$result")")
    rm -f "$source_file"
done

# One table per shape from the SUMMARY lines (key=value pairs).
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"; }
megabytes() { awk -v kb="$(field "$1" rss_kb)" 'BEGIN { printf "%.1f", kb / 1024 }'; }
echo
echo "Row transfer, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
for shape in "${shapes[@]}"; do
    mine=()
    for s in "${summaries[@]}"; do
        [[ "$(field "$s" shape)" == "$shape" ]] && mine+=("$s")
    done
    ((${#mine[@]})) || continue
    echo
    if [[ "$shape" == lob ]]; then
        echo "lob: an id, a CLOB and a BLOB of about 1 MB each; MB/s of values (10^6 bytes)"
        printf '%10s %10s %12s %12s %12s %10s %14s %12s\n' rows MB 'CopyRows' 'LOAD DATA' \
            'per-row' 'CR/LOAD' 'CopyRows RSS' 'load avg'
        for s in "${mine[@]}"; do
            printf '%10s %10s %7s MB/s %7s MB/s %7s MB/s %10s %11s MB %12s\n' \
                "$(field "$s" rows)" "$(field "$s" mb)" "$(field "$s" copyrows_mbs)" \
                "$(field "$s" loaddata_mbs)" "$(field "$s" perrow_mbs)" \
                "$(field "$s" ratio_load)" "$(megabytes "$s")" "$(field "$s" load)"
        done
    else
        echo "$shape: rows per second"
        printf '%10s %12s %12s %12s %10s %12s %14s %12s\n' rows CopyRows/s 'LOAD DATA/s' \
            'per-row/s' 'CR/LOAD' 'CR/per-row' 'CopyRows RSS' 'load avg'
        for s in "${mine[@]}"; do
            printf '%10s %12s %12s %12s %10s %12s %11s MB %12s\n' "$(field "$s" rows)" \
                "$(field "$s" copyrows)" "$(field "$s" loaddata)" "$(field "$s" perrow)" \
                "$(field "$s" ratio_load)" "$(field "$s" ratio_perrow)" "$(megabytes "$s")" \
                "$(field "$s" load)"
        done
    fi
done
echo
echo "Verify: the copied table against its source (count and digest of both sides)"
printf '%8s %10s %10s %12s %14s\n' shape rows seconds 'V/CopyRows' 'Verify RSS'
for s in "${summaries[@]}"; do
    printf '%8s %10s %10s %12s %11s MB\n' "$(field "$s" shape)" "$(field "$s" rows)" \
        "$(field "$s" verify_seconds)" "$(field "$s" verify_ratio)" \
        "$(awk -v kb="$(field "$s" verify_rss_kb)" 'BEGIN { printf "%.1f", kb / 1024 }')"
done
echo
((per_row == 0)) || echo "(one INSERT per row: measured on the first $per_row rows of each size, or all of a smaller one)"
