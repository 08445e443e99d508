#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo inside a sandbox:
# private buses and a temporary account store; nothing of yours is touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
exec "$build/tools/socialctl/socialctl" sandbox -- bash "$root/scripts/demo-steps.sh"
