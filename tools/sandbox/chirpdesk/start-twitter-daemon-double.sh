#!/bin/sh
# start-twitter-daemon-double.sh: stands in for the Twitter client's start script
# (/usr/bin/start_twitter_daemon.sh) in tests and the demo sandbox, where
# TWLINK_DAEMON_START_SCRIPT points the Twitter library at it.
#
# Each run appends one line to $CHIRPDESK_DOUBLE_STARTS (if set): what it found,
# then the arguments it got, separated by tabs:
#   running      the daemon owns com.brask.chirpdesk already: nothing to do
#   activatable  the session bus starts the daemon on the first call to it: left to the bus
#   started      chirpdesk-double (beside this script) started in the background,
#                recording to $CHIRPDESK_DOUBLE_LOG, its output to $CHIRPDESK_DOUBLE_OUTPUT
# It returns at once; the daemon runs on until SIGTERM or the end of its bus.
set -u

name=com.brask.chirpdesk
here=$(cd "$(dirname "$0")" && pwd)

# ask METHOD: what the bus answers to METHOD(name), printed plainly.
ask() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        "org.freedesktop.DBus.$1" ${2:+"string:$2"} 2>/dev/null
}

if ask NameHasOwner "$name" | grep -qw true; then
    outcome=running
elif ask ListActivatableNames | grep -qwF "$name"; then
    outcome=activatable
else
    # Its own session: Ctrl-C in the demo's shell is not meant for it. Two runs at
    # once may both get here; the second daemon finds the name taken and exits.
    setsid "$here/chirpdesk-double" ${CHIRPDESK_DOUBLE_LOG:+--log "$CHIRPDESK_DOUBLE_LOG"} \
        </dev/null >>"${CHIRPDESK_DOUBLE_OUTPUT:-/dev/null}" 2>&1 &
    outcome=started
fi

if [ -n "${CHIRPDESK_DOUBLE_STARTS:-}" ]; then
    line=$outcome
    for argument in "$@"; do
        line="$line	$argument"
    done
    printf '%s\n' "$line" >>"$CHIRPDESK_DOUBLE_STARTS"
fi
exit 0
