#!/bin/sh
# Makes the manual page of a program of the verb table with help2man: NAME,
# SYNOPSIS, DESCRIPTION and OPTIONS from its --help and --version, COMMANDS
# from the help of every command and verb (--help-all, through commands.awk),
# and the sections of INCLUDE (examples, files, see also).
#
#   manpage.sh PROGRAM NAME INCLUDE OUTPUT
#
# $HELP2MAN names help2man when it is not on the PATH. PROGRAM runs without a
# session bus or a display: its help needs neither, and a build machine may
# have neither.
set -eu
program=$1 name=$2 include=$3 output=$4
here=$(dirname "$0")
nobus="env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY"

$nobus "$program" --help-all >"$output.help"
awk -v program="$(basename "$program")" -f "$here/commands.awk" "$output.help" >"$output.commands"
$nobus "${HELP2MAN:-help2man}" --no-info --no-discard-stderr --name="$name" \
    --include="$output.commands" --include="$include" --output="$output.new" "$program"
rm -f "$output.help" "$output.commands"
mv "$output.new" "$output"
