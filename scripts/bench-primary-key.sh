#!/usr/bin/env bash
# The primary-key benchmark: a table that gets a PRIMARY KEY, created with its key before the
# rows are loaded against created without one, loaded, and given its key by ALTER TABLE ...
# ADD PRIMARY KEY (which rebuilds it), both by LOAD DATA LOCAL INFILE in one stream, for the
# sales table (key SALE_ID) and the typical one (key ID), rows in key order and shuffled; and
# quillmere-batch (one job, Merge) copying into either table.
#
#   scripts/bench-primary-key.sh [--repeat N] [--key-cases LIST] [--key-without-program]
#
# The median of 3 runs of each unless --repeat says otherwise. --key-cases lists the tables as
# SHAPE:ROWS (default sales:1000000,typical:1000000,typical-shuffled:1000000,typical:3000000,
# typical-shuffled:3000000); --key-without-program leaves the program's copies out. It is
# the primary-key part of scripts/bench-parallel.sh, which builds, checks, starts and stops
# the server as it does for its other parts; further options go to parallel_bench. The report
# is kept in BUILD/bench-data/primary-key-result.txt (QM_BENCH_REPORT names another file).
# About 8 minutes on 15 cores with the defaults.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_BENCH_BUILD:-$here/build-bench}

case ${1:-} in
-h | --help)
    sed -n '8p' "$0" | sed 's/^#  *//' >&2
    exit 2
    ;;
esac

# Given later, the caller's own --repeat and --only take the place of these.
QM_BENCH_REPORT=${QM_BENCH_REPORT:-$build/bench-data/primary-key-result.txt} \
    exec "$here/scripts/bench-parallel.sh" --only primary-key --repeat 3 "$@"
