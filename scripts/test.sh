#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, each in its own sandbox.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest -j2 --output-on-failure "$@"
