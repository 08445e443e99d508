#!/usr/bin/env bash
# Builds the benchmarks under bench/ with optimisation, runs each of them and
# ends with one table of their goals, gathered from the RESULT lines each
# prints last (path, goal, measured ratio, verdict).
#   scripts/bench.sh [extra arguments for every benchmark, e.g. --quick]
# BUILD_DIR chooses the build directory (default: build-bench in the source tree).
# Exit status: 1 if a benchmark failed to run (its sides disagreed, its set-up
# failed); a goal that is OVER is reported in the table, not in the status.
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-bench}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target benchmarks

output=$(mktemp)
summary=$(mktemp)
trap 'rm -f "$output" "$summary"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
failed=0
for bench in "$build_dir"/bench/bench_*; do
    [[ -f $bench && -x $bench ]] || continue
    name=$(basename "$bench")
    echo "== $name"
    if "$bench" "$@" | tee "$output"; then status=0; else status=$?; fi
    grep $'^RESULT\t' "$output" >>"$summary" || true
    if ((status != 0)); then
        printf 'RESULT\t%s\t-\t-\tFAILED (exit status %d)\n' "$name" "$status" >>"$summary"
        failed=1
    elif ! grep -q $'^RESULT\t' "$output"; then
        printf 'RESULT\t%s\t-\t-\t(no RESULT line)\n' "$name" >>"$summary"
    fi
    echo
done

echo "== summary: ours/bare, the median of the paired rounds' ratios, against each goal"
echo "   load average (1, 5, 15 min) $load_before at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end"
awk -F'\t' '
    { rows[NR] = $0; if (length($2) > width) width = length($2) }
    END {
        format = "%-" width "s  %-9s  %-9s  %s\n"
        printf format, "path", "goal", "measured", "verdict"
        for (i = 1; i <= NR; ++i) {
            split(rows[i], field, "\t")
            printf format, field[2], field[3], field[4], field[5]
        }
    }' "$summary"
exit $failed
