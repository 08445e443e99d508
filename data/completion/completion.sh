#!/bin/sh
# Makes socialctl's bash completion: TEMPLATE with its @TABLE@ line replaced
# by the table that table.awk reads off the help of every command and verb.
#
#   completion.sh PROGRAM TEMPLATE OUTPUT
#
# PROGRAM runs without a session bus or a display: its help needs neither.
set -eu
program=$1 template=$2 output=$3
here=$(dirname "$0")

env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY "$program" --help-all >"$output.help"
awk -f "$here/table.awk" "$output.help" >"$output.table"
awk -v table="$output.table" '
    $0 == "@TABLE@" { while ((getline line < table) > 0) print line; next }
    { print }' "$template" >"$output.new"
rm -f "$output.help" "$output.table"
mv "$output.new" "$output"
