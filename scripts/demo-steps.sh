#!/usr/bin/env bash
# The demo's steps; scripts/demo.sh runs them inside "socialctl sandbox".
set -euo pipefail
[ -n "${SOCIAL_SANDBOX:-}" ] || { echo "run me through scripts/demo.sh" >&2; exit 2; }

bold=$(tput bold 2>/dev/null || true); plain=$(tput sgr0 2>/dev/null || true)
step=0
say() { step=$((step + 1)); printf '\n%s%d. %s%s\n' "$bold" "$step" "$*" "$plain"; }
run() { printf '   $'; printf ' %q' "$@"; printf '\n'; "$@" 2>&1 | sed 's/^/     /'; }

watch_log=$SOCIAL_SANDBOX/watch.log
serve_log=$SOCIAL_SANDBOX/serve.log
declare -A shown
# Waits (up to 5 s) until $1 has a line matching $2, then shows its new lines prefixed with $3.
expect_line() {
    local file=$1 pattern=$2 prefix=$3
    for _ in $(seq 50); do
        grep -q -- "$pattern" "$file" 2>/dev/null && break
        sleep 0.1
    done
    tail -n +$((${shown[$file]:-0} + 1)) "$file" | sed "s/^/     $prefix> /"
    shown[$file]=$(wc -l < "$file")
    grep -q -- "$pattern" "$file" || { echo "   (\"$pattern\" did not come)"; exit 1; }
}
expect_watch() { expect_line "$watch_log" "$1" watch; }
expect_serve() { expect_line "$serve_log" "$1" serve; }

twitter_id=$(ag-tool list-accounts | awk '$2 == "twitter" { print $1 }')

say "The sandbox has its own session bus and a fresh account store with two accounts:"
run ag-tool list-accounts

say "libtwlink finds the Twitter account and answers its four states:"
run socialctl twitter status

say "Its boolean settings; a key that was never written reads as true:"
run socialctl twitter get events tw-notif-main tw-notif-msg

say "Sign-in: the sign-on daemon runs a real OAuth 1.0a exchange with a loopback provider standing in
   for Twitter ($TWLINK_OAUTH_BASE_URL); a stand-in sign-on UI approves the authorization page:"
run socialctl twitter login

say "Sign-in wrote the screen name as the display name, and \"social-uid\" on the \"social\" service:"
run socialctl twitter status
run ag-tool get-service "$twitter_id" twitter-microblog string:social-uid

say "A watch starts in the background: it prints every signal of the account adapter."
socialctl twitter watch tw-notif-msg > "$watch_log" 2> "$SOCIAL_SANDBOX/watch.err" &
watch_pid=$!
trap 'kill -INT $watch_pid 2>/dev/null || true' EXIT
expect_watch '^watching'

say "Another process (ag-tool) turns the events feed off; the watch sees the state and the setting change:"
run ag-tool update-account "$twitter_id" bool:events=0
expect_watch 'settingsChanged events false'

say "A watched notification key changed from another process gives only settingsChanged:"
run ag-tool update-account "$twitter_id" bool:tw-notif-msg=0
expect_watch 'settingsChanged tw-notif-msg false'

say "socialctl writes through the library; a separate process reads the value back from the store:"
run socialctl twitter set tw-notif-mention=false
run ag-tool get-account "$twitter_id" bool:tw-notif-mention

say "The account is disabled from another process; accountStateChanged(Global) arrives:"
run ag-tool disable-account "$twitter_id"
expect_watch 'accountStateChanged Global off'

say "The account is removed from another process; accountRemoved arrives:"
run ag-tool delete-account "$twitter_id"
expect_watch 'accountRemoved'
run socialctl twitter status || true

say "A new Twitter account is created; the adapter takes it and watches it again:"
run ag-tool create-account twitter "Second Twitter" enable
expect_watch 'accountAdded'
new_id=$(ag-tool list-accounts | awk '$2 == "twitter" { print $1 }')
run ag-tool update-account "$new_id" bool:events=1
expect_watch 'settingsChanged events true'

kill -INT "$watch_pid"; wait "$watch_pid" || true; trap - EXIT

say "A client application serves the Twitter entry names; every view request it gets is printed:"
socialctl twitter serve > "$serve_log" 2> "$SOCIAL_SANDBOX/serve.err" &
serve_pid=$!
trap 'kill -INT $serve_pid 2>/dev/null || true' EXIT
expect_serve '^serving'

say "The events feed taps a Twitter item: a call from another process arrives as showFeedItem:"
run gdbus call --session --dest com.brask.twitter.eventfeed --object-path /EventFeedMessage \
    --method com.brask.twitter.eventfeed.showItem "item-1842"
expect_serve 'showFeedItem "item-1842"'
run dbus-send --session --print-reply --dest=com.brask.twitter.openmsgtw /OpenMsg \
    com.brask.twitter.openmsgtw.showMessage string:ann_example string:dm-77
expect_serve 'showMessage "ann_example" "dm-77"'

say "A second client finds every name taken and serves nothing; calls keep reaching the first:"
run timeout -s INT 1 socialctl twitter serve || true
run gdbus call --session --dest com.brask.twitter.openmentionstw --object-path /OpenMentions \
    --method com.brask.twitter.openmentionstw.showMentions
expect_serve 'showMentions'

say "The client daemon is not running; a feed refresh starts it and arrives (the daemon records each call):"
run gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.brask.chirpdesk
run socialctl twitter request refresh
run socialctl twitter request delete-tweet 1093847561
run socialctl twitter request suspend on
run cat "$SOCIAL_SANDBOX/chirpdesk-calls.log"

kill -INT "$serve_pid"; wait "$serve_pid" || true; trap - EXIT
printf '\nThe demo is over; the sandbox and everything in it are gone.\n'
