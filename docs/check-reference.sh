#!/usr/bin/env bash
# Runs doxygen ($1) with the checking configuration ($2): every public member
# of the installed headers must be documented. Prints each warning, one per
# line as "file:line: text", and fails if there is any.
set -uo pipefail
doxygen=$1 config=$2
log=$(mktemp "${TMPDIR:-/tmp}/docs-check.XXXXXX")
trap 'rm -f "$log"' EXIT

"$doxygen" "$config" 2>"$log"
status=$?
count=$(grep -cE ': (warning|error): ' "$log")
if ((status != 0 || count != 0)); then
    cat "$log" >&2
    echo "docs_reference: $count doxygen warning(s), doxygen exited with $status" >&2
    exit 1
fi
echo "docs_reference: every public member is documented"
