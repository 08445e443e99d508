#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc's, as Debian's Qt is built with gcc) into build-asan/ (or $BUILD_DIR)
# and runs the whole test suite there:
#
#   scripts/sanitize.sh [ctest arguments, e.g. -R tst_nfchelper]
#
# A memory error or a leak ends the program with a report; so does undefined
# behaviour (it is built not to recover). Leaks that lie inside Qt, GLib,
# libdbus and libaccounts-glib are suppressed (scripts/lsan.supp); only the
# frame that called the allocator counts, so that a leak of ours made under
# Qt's or GLib's event loop is still one. signond's plug-in double is built
# without the sanitizers: it is loaded into signond's plug-in process, which is
# not ours.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-asan}
jobs=${JOBS:-2}

"$root/scripts/deps.sh"

# The sanitizers' settings for every program of ours the suite starts, also those a
# bus or a script starts: they inherit the environment. Leak reports name only the
# frame that called the allocator (malloc_context_size=2), which is what the
# suppressions are matched against. For whole stacks, run one test with an
# LSAN_OPTIONS of your own (without these suppressions, which would then match
# any stack that passes through Qt).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0:malloc_context_size=2}

started=$SECONDS
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSOCIAL_SANITIZE=ON -DSOCIAL_BUILD_DOCS=OFF >/dev/null
# Programs the build runs (help2man reads their help) are not under test: leaks not checked there.
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 cmake --build "$build" -j"$jobs"
built=$SECONDS
cd "$build"
status=0
ctest -j"$jobs" --output-on-failure "$@" || status=$?
echo "sanitize: build $((built - started)) s, tests $((SECONDS - built)) s"
exit $status
