#!/usr/bin/env bash
# Builds the benchmarks under bench/ with optimisation and runs each of them.
#   scripts/bench.sh [extra arguments for every benchmark, e.g. --quick]
# BUILD_DIR chooses the build directory (default: build-bench in the source tree).
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-bench}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target benchmarks

status=0
for bench in "$build_dir"/bench/bench_*; do
    [[ -f $bench && -x $bench ]] || continue
    echo "== $(basename "$bench")"
    "$bench" "$@" || status=$?
    echo
done
exit $status
