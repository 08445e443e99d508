#!/usr/bin/env bash
# The demo's steps; scripts/demo.sh runs them inside "socialctl sandbox".
set -euo pipefail
[ -n "${SOCIAL_SANDBOX:-}" ] || { echo "run me through scripts/demo.sh" >&2; exit 2; }

bold=$(tput bold 2>/dev/null || true); plain=$(tput sgr0 2>/dev/null || true)
step=0
say() { step=$((step + 1)); printf '\n%s%d. %s%s\n' "$bold" "$step" "$*" "$plain"; }
run() { printf '   $'; printf ' %q' "$@"; printf '\n'; "$@" 2>&1 | sed 's/^/     /'; }

watch_log=$SOCIAL_SANDBOX/watch.log
shown=0
# Waits (up to 5 s) until the watch has printed a line matching $1, then shows its new lines.
expect_watch() {
    for _ in $(seq 50); do
        grep -q -- "$1" "$watch_log" && break
        sleep 0.1
    done
    tail -n +$((shown + 1)) "$watch_log" | sed 's/^/     watch> /'
    shown=$(wc -l < "$watch_log")
    grep -q -- "$1" "$watch_log" || { echo "   (the watch did not report \"$1\")"; exit 1; }
}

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
printf '\nThe demo is over; the sandbox and everything in it are gone.\n'
