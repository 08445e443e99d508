#!/usr/bin/env bash
# The soak: writers, watchers, control-panel clicks, an entry service and its caller, sign-ins, a
# lock holder and a killer together in one sandbox for SECONDS (600 by default), then checks that no
# acknowledged write was lost and that nothing hung, crashed or grew (scripts/soak-steps.sh says what
# runs and what is checked). Installs what is missing and builds first, as scripts/test.sh does.
# Exit status 1 on any breach; the records stay in build/soak/ (or $SOAK_OUTPUT).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
seconds=${1:-600}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]] || [ $# -gt 1 ]; then
    echo "usage: scripts/soak.sh [SECONDS]" >&2
    exit 2
fi
"$root/scripts/deps.sh"
"$root/scripts/build.sh" > /dev/null
export BUILD_DIR=$build SOAK_OUTPUT=${SOAK_OUTPUT:-$build/soak}
# The soak ends by itself; this bound is for a sandbox that would not (its checks take a minute at most).
exec timeout -k 30 $((seconds + 240)) \
    "$build/tools/socialctl/socialctl" sandbox -- bash "$root/scripts/soak-steps.sh" "$seconds"
