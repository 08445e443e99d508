#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ (or $BUILD_DIR) and runs each
# for a bounded time:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 60); TARGET names some of fuzz_exif, fuzz_nfc,
# fuzz_schedule and fuzz_entries (default: all). Each starts from its seed
# corpus, fuzz/corpus/<target>/, which stays as committed: what the run learns
# goes to <build>/corpus/<target>/ and is kept for the next run. A crash, a
# leak, a hang (over 10 s on one input) or a memory blow-up (over 2 GB) is
# kept as a file in <build>/findings/ (or $FINDINGS) and fails the script;
# run the target on that file to see the report again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
findings=${FINDINGS:-$build/findings}
seconds=${1:-60}
shift || true
[[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 ]] || { echo "fuzz.sh: SECONDS must be a whole number above 0, not '$seconds'" >&2; exit 2; }
targets=("$@")
if ((${#targets[@]} == 0)); then
    for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
for target in "${targets[@]}"; do
    [[ -d $root/fuzz/corpus/$target ]] || { echo "fuzz.sh: no fuzz target $target (fuzz/corpus/)" >&2; exit 2; }
done

"$root/scripts/deps.sh"
# The compiler is chosen once, when the build directory is made: naming it again would start anew.
compiler=()
if [[ ! -f $build/CMakeCache.txt ]]; then
    clang=$(command -v clang++ || command -v clang++-14 || true)
    [[ -n $clang ]] || { echo "fuzz.sh: clang++ is missing (scripts/deps.sh)" >&2; exit 2; }
    compiler=(-DCMAKE_CXX_COMPILER="$clang")
fi

started=$SECONDS
cmake -S "$root" -B "$build" "${compiler[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOCIAL_FUZZ=ON \
    -DBUILD_TESTING=OFF -DSOCIAL_BUILD_DOCS=OFF -DSOCIAL_BUILD_MANPAGES=OFF >/dev/null
cmake --build "$build" --target fuzzers -j"${JOBS:-2}"
echo "fuzz: built in $((SECONDS - started)) s"

# Leaks inside the platform's libraries are theirs, as in scripts/sanitize.sh.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0:malloc_context_size=2}
mkdir -p "$findings"
failed=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    echo "== $target: $seconds s"
    log=$build/$target.log
    status=0
    (cd "$findings" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" "$root/fuzz/corpus/$target") \
        >"$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+ +DONE' "$log" || true
    if ((status != 0)); then
        failed+=("$target")
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' "$log" | head -n 20 >&2 || true
        echo "fuzz: $target failed (exit status $status); its log: $log" >&2
    fi
done
echo "fuzz: $((SECONDS - started)) s in all"
if ((${#failed[@]})); then
    echo "fuzz: findings in $findings from: ${failed[*]}" >&2
    exit 1
fi
