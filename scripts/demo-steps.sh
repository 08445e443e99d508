#!/usr/bin/env bash
# The demo's steps; scripts/demo.sh runs them inside "socialctl sandbox".
set -euo pipefail
[ -n "${SOCIAL_SANDBOX:-}" ] || { echo "run me through scripts/demo.sh" >&2; exit 2; }

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# The control panel runs from the build tree; its pictures outlive the sandbox.
PATH=$build/tools/controlpanel:$PATH
pictures=${DEMO_OUTPUT:-$build/demo}

bold=$(tput bold 2>/dev/null || true); plain=$(tput sgr0 2>/dev/null || true)
step=0
say() { step=$((step + 1)); printf '\n%s%d. %s%s\n' "$bold" "$step" "$*" "$plain"; }
run() { printf '   $'; printf ' %q' "$@"; printf '\n'; "$@" 2>&1 | sed 's/^/     /'; }
run_shell() { printf '   $ %s\n' "$1"; bash -c "$1" 2>&1 | sed 's/^/     /'; }

watch_log=$SOCIAL_SANDBOX/watch.log
serve_log=$SOCIAL_SANDBOX/serve.log
fb_watch_log=$SOCIAL_SANDBOX/facebook-watch.log
fb_serve_log=$SOCIAL_SANDBOX/facebook-serve.log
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
# Waits (up to 5 s) until $1 has at least $2 lines: a one-way call has left its sender when the
# sender returns, but the receiver records it a moment later.
wait_for_lines() {
    for _ in $(seq 50); do
        [ "$(wc -l < "$1" 2>/dev/null || echo 0)" -ge "$2" ] && return
        sleep 0.1
    done
}
expect_watch() { expect_line "$watch_log" "$1" watch; }
expect_serve() { expect_line "$serve_log" "$1" serve; }
expect_fb_watch() { expect_line "$fb_watch_log" "$1" watch; }
expect_fb_serve() { expect_line "$fb_serve_log" "$1" serve; }

twitter_id=$(ag-tool list-accounts | awk '$2 == "twitter" { print $1 }')
facebook_id=$(ag-tool list-accounts | awk '$2 == "facebook" { print $1 }')
# The sign-on identity the sandbox stored for the Twitter account, for a sign-in near the end.
twitter_identity=$(ag-tool get-account "$twitter_id" uint:CredentialsId | awk '{ print $NF }')

say "The sandbox has its own session bus and a fresh account store with two accounts:"
run ag-tool list-accounts

say "socialctl explains itself: each verb has its own help, and a slip or a missing bus gets one line:"
run socialctl twitter get --help
run socialctl twiter status || true
run socialctl facebook get fb-notif-mian || true
run env -u DBUS_SESSION_BUS_ADDRESS socialctl twitter status || true

say "The manual page and the shell completion are made from the same help when socialctl is built:"
run_shell "MANWIDTH=80 man -l '$build/data/man/socialctl.1' 2>/dev/null | sed -n '/^COMMANDS/,/^ *twitter get/p' | head -12"
run_shell "source '$build/data/completion/socialctl'; COMP_WORDS=(socialctl twitter s); COMP_CWORD=2; _socialctl; echo \"socialctl twitter s<TAB>: \${COMPREPLY[*]}\""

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

say "A second client finds every name taken and says so (--wait would wait for them); calls keep reaching the first:"
run socialctl twitter serve || true
run gdbus call --session --dest com.brask.twitter.openmentionstw --object-path /OpenMentions \
    --method com.brask.twitter.openmentionstw.showMentions
expect_serve 'showMentions'

say "The client daemon is not running; a feed refresh starts it and arrives (the daemon records each call):"
run gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.brask.chirpdesk
run socialctl twitter refresh
run socialctl twitter delete-tweet 1093847561
run socialctl twitter suspend on
wait_for_lines "$SOCIAL_SANDBOX/chirpdesk-calls.log" 3
run cat "$SOCIAL_SANDBOX/chirpdesk-calls.log"

kill -INT "$serve_pid"; wait "$serve_pid" || true; trap - EXIT

printf '\n%sFacebook%s\n' "$bold" "$plain"

say "libfblink finds the Facebook account: its id, display name, and whether it and its \"IM\" service are enabled:"
run socialctl facebook status

say "Its boolean settings (a key that was never written reads as true); one is written and read back by ag-tool:"
run socialctl facebook get fb-notif_main fb-notif-msg fb-news_main
run socialctl facebook set fb-notif-msg=off
run ag-tool get-account "$facebook_id" bool:fb-notif-msg

say "A watch on the Facebook account starts in the background:"
socialctl facebook watch fb-notif-msg > "$fb_watch_log" 2> "$SOCIAL_SANDBOX/facebook-watch.err" &
fb_watch_pid=$!
trap 'kill -INT $fb_watch_pid 2>/dev/null || true' EXIT
expect_fb_watch '^watching'

say "Another process (ag-tool) turns the watched setting back on; settingsChanged arrives:"
run ag-tool update-account "$facebook_id" bool:fb-notif-msg=1
expect_fb_watch 'settingsChanged fb-notif-msg true'

say "The \"IM\" service is disabled and enabled again through the library; the watch sees the store's events:"
run socialctl facebook services disable
expect_fb_watch 'serviceDisabled "IM"'
expect_fb_watch 'accountEnabled'
run socialctl facebook services enable IM
expect_fb_watch 'serviceEnabled "IM"'
run socialctl facebook status

say "Sign-in through the sign-on daemon, whose \"facebook\" plugin is a stand-in answering with a demo token:"
run socialctl facebook login --api-key demo-app-key
say "Sign-in wrote \"social-uid\" on the \"IM\" service; a separate process reads it:"
run ag-tool get-service "$facebook_id" facebook-im string:social-uid

say "A client application serves the Facebook entry names and prints every view request and client report:"
socialctl facebook serve > "$fb_serve_log" 2> "$SOCIAL_SANDBOX/facebook-serve.err" &
fb_serve_pid=$!
trap 'kill -INT $fb_watch_pid $fb_serve_pid 2>/dev/null || true' EXIT
expect_fb_serve '^serving'

say "Other processes call the four names; each call arrives as its signal:"
run gdbus call --session --dest com.brask.facebook.eventfeed --object-path /EventFeedMessage \
    --method com.brask.facebook.eventfeed.showItem "post-5521"
expect_fb_serve 'showFeedItem "post-5521"'
run gdbus call --session --dest com.brask.facebook.openprofilefb --object-path /OpenProfileMessage \
    --method com.brask.facebook.openprofilefb.openProfileFacebook "100004"
expect_fb_serve 'showProfile "100004"'
run gdbus call --session --dest com.brask.facebook.opencomposefb --object-path /OpenComposeMessage \
    --method com.brask.facebook.opencomposefb.openComposeMessage "friend-42"
expect_fb_serve 'showMessageCompose "friend-42"'
run gdbus call --session --dest com.brask.facebook --object-path /OpenView \
    --method com.brask.facebook.openView "" ""
expect_fb_serve 'openView "" ""'

say "A second client finds all four names taken and says so:"
run socialctl facebook serve || true

say "The Facebook client application is not running; the requests start it and arrive (it records each call):"
run gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.brask.walldesk
run socialctl facebook sync
run socialctl facebook refresh
run socialctl facebook item-seen post-5521 status
wait_for_lines "$SOCIAL_SANDBOX/walldesk-calls.log" 3
run cat "$SOCIAL_SANDBOX/walldesk-calls.log"

say "The application reports a finished sync and a cleared cache; the serving client gets both:"
run gdbus call --session --dest com.brask.walldesk --object-path /control \
    --method com.brask.walldeskdouble.Control.emitSyncDone ""
expect_fb_serve 'syncedFromNetwork ""'
run gdbus call --session --dest com.brask.walldesk --object-path /control \
    --method com.brask.walldeskdouble.Control.emitCacheCleared
expect_fb_serve 'cacheCleared'

say "Last, sign-out deletes the account; the store reports it to socialctl and to the watch:"
run socialctl facebook logout
expect_fb_watch 'accountRemoved'
run ag-tool list-accounts

kill -INT "$fb_watch_pid" "$fb_serve_pid"; wait "$fb_watch_pid" "$fb_serve_pid" || true; trap - EXIT

printf '\n%sThe control panel%s\n' "$bold" "$plain"
mkdir -p "$pictures"
panel_log=$SOCIAL_SANDBOX/controlpanel-serve.log
expect_panel() { expect_line "$panel_log" "$1" panel; }

say "The control panel finds four applets through their registration entries; the titles come from the catalogues:"
run controlpanel list

say "The Twitter notification page (of \"Second Twitter\"; no key is stored yet, so every switch is on), drawn to a picture:"
run controlpanel page TwitterNotifications --render "$pictures/1-twitter-before.png"

say "Another process turns message notifications off; the page shows it when it opens next:"
run socialctl twitter set tw-notif-msg=off
run controlpanel page TwitterNotifications --render "$pictures/2-twitter-after-another-process.png"

say "A click on the page's mention switch writes that key, and only that one, as a separate process reads
   (with mentions off, the choice of whose mentions goes from the page):"
run socialctl twitter get tw-notif-main tw-notif-msg tw-notif-mention tw-notif-followed tw-notif-anyone
run controlpanel page TwitterNotifications --click tw-notif-mention --render "$pictures/3-twitter-after-a-click.png"
run socialctl twitter get tw-notif-main tw-notif-msg tw-notif-mention tw-notif-followed tw-notif-anyone

say "Sign-out deleted the Facebook account; another one is made, with Facebook items kept out of the events feed:"
run ag-tool create-account facebook "Third Facebook" enable
facebook_id=$(ag-tool list-accounts | awk '$2 == "facebook" { print $1 }')
run ag-tool update-account "$facebook_id" bool:fb-news_main=0

say "The events-feed category shows the two applets' briefs, Twitter's on and Facebook's off:"
run controlpanel category qtn_home_events_settings_title --render "$pictures/4-events-feed.png"

say "The control panel serves com.brask.ControlPanel; another process asks it for the Facebook notification page:"
controlpanel serve --render-dir "$pictures/served" > "$panel_log" 2> "$SOCIAL_SANDBOX/controlpanel-serve.err" &
panel_pid=$!
trap 'kill -INT $panel_pid 2>/dev/null || true' EXIT
expect_panel '^serving'
run gdbus call --session --dest com.brask.ControlPanel --object-path / \
    --method com.brask.ControlPanelIf.appletPage FacebookNotifications
expect_panel 'appletPage "FacebookNotifications"'
kill -INT "$panel_pid"; wait "$panel_pid" || true; trap - EXIT

say "A screen reader's view: the Twitter page in a window on an X server with the accessibility bus, read through
   AT-SPI as a screen reader announces it; \"Direct messages\" is turned by its Toggle action, and another
   process reads the store before and after:"
run socialctl twitter get tw-notif-msg
run "$root/scripts/a11y-session.sh" bash -c 'controlpanel page TwitterNotifications & panel=$!
    /usr/bin/python3 "$1/scripts/screenreader.py" --pid "$panel" --toggle "Direct messages"; status=$?
    kill "$panel"; wait "$panel"; exit "$status"' screenreader "$root"
run socialctl twitter get tw-notif-msg

say "The keyboard: Tab twice reaches \"Direct messages\" and Space turns it back; the picture shows the focus ring:"
run controlpanel page TwitterNotifications --press Tab --press Tab --press Space --render "$pictures/5-twitter-keyboard.png"
run socialctl twitter get tw-notif-msg

say "The pictures are kept outside the sandbox:"
run ls -1 "$pictures"/{1-twitter-before,2-twitter-after-another-process,3-twitter-after-a-click,4-events-feed,5-twitter-keyboard}.png \
    "$pictures/served/FacebookNotifications.png"

printf '\n%sPictures and the camera%s\n' "$bold" "$plain"
photos=$SOCIAL_SANDBOX/photos
capture_log=$SOCIAL_SANDBOX/camera-capture.log
closed_log=$SOCIAL_SANDBOX/camera-closed.log
# The stand-in camera appends its record here once the bus has started it.
camera_calls=$SOCIAL_SANDBOX/camera-calls.log
mkdir -p "$photos"
touch "$camera_calls"

say "Sample photos, made here: small JPEGs recording EXIF orientation 1, 2 (a mirrored one), 3, 6 and 8,
   and a copy of the 6 whose EXIF block points outside itself:"
run_shell "for n in 1 2 3 6 8; do socialctl picture sample --orientation \$n $photos/photo-\$n.jpg; done"
run_shell "cp $photos/photo-6.jpg $photos/corrupt.jpg && printf '\\xf0\\xff\\xff\\x7f' | dd of=$photos/corrupt.jpg bs=1 seek=16 conv=notrunc status=none"

say "libsocialkit's PictureHelper reads their orientation: 1, 3, 6 and 8 pass, the mirrored one and the broken one are -1:"
run socialctl picture orientation "$photos"/photo-{1,2,3,6,8}.jpg "$photos/corrupt.jpg"

say "A capture through CaptureHelper: the bus starts the stand-in camera, which records the request..."
socialctl camera capture --timeout 10 > "$capture_log" 2>&1 &
capture_pid=$!
wait_for_lines "$camera_calls" 1
run cat "$camera_calls"

say "...and takes the picture when asked on its control object; socialctl prints the outcome:"
run gdbus call --session --dest com.brask.camera --object-path /control \
    --method com.brask.cameradouble.Control.emitCaptureCompleted still-capture /home/user/MyDocs/DCIM/x.jpg
wait "$capture_pid" || true
expect_line "$capture_log" 'captureCompleted "still-capture"' camera

say "Another capture, which the user closes without a picture:"
socialctl camera capture --timeout 10 > "$closed_log" 2>&1 &
capture_pid=$!
wait_for_lines "$camera_calls" 2
run gdbus call --session --dest com.brask.camera --object-path /control \
    --method com.brask.cameradouble.Control.emitCameraClosed
wait "$capture_pid" || true
expect_line "$closed_log" 'cameraClosed' camera

say "Two phones in the sandbox's NFC field, each exchanging its user's Twitter id (libsocialkit's NfcHelper):"
nfc_a_log=$SOCIAL_SANDBOX/nfc-phone-a.log
nfc_b_log=$SOCIAL_SANDBOX/nfc-phone-b.log
printf '   $ socialctl nfc exchange --type twitter --id alice_tw --device phone-a &\n'
socialctl nfc exchange --type twitter --id alice_tw --device phone-a > "$nfc_a_log" 2>&1 &
nfc_a_pid=$!
printf '   $ socialctl nfc exchange --type twitter --id bob_tw --device phone-b &\n'
socialctl nfc exchange --type twitter --id bob_tw --device phone-b > "$nfc_b_log" 2>&1 &
nfc_b_pid=$!
trap 'kill -INT $nfc_a_pid $nfc_b_pid 2>/dev/null || true' EXIT
expect_line "$nfc_a_log" '^exchanging' phone-a
expect_line "$nfc_b_log" '^exchanging' phone-b
run socialctl nfc devices

say "The two are held together: each sends its id to the other's \"urn:nfc:sn:twitter\" and prints the one it gets:"
run socialctl nfc touch phone-a phone-b
expect_line "$nfc_a_log" 'received "bob_tw"' phone-a
expect_line "$nfc_b_log" 'received "alice_tw"' phone-b
run socialctl nfc apart phone-a phone-b
kill -INT "$nfc_a_pid" "$nfc_b_pid"; wait "$nfc_a_pid" "$nfc_b_pid" || true; trap - EXIT

say "The NFC daemon's sharing conversation (a stand-in owns com.brask.nfc on the sandbox's system bus):
   an application registers and offers two pictures"
share_log=$SOCIAL_SANDBOX/nfc-share.log
printf '   $ socialctl nfc share https://example.com/a.jpg https://example.com/b.jpg &\n'
socialctl nfc share https://example.com/a.jpg https://example.com/b.jpg > "$share_log" 2>&1 &
share_pid=$!
trap 'kill -INT $share_pid 2>/dev/null || true' EXIT
expect_line "$share_log" '^registered' share
nfcd_control() {
    run gdbus call --system --dest com.brask.nfc --object-path /control \
        --method "com.brask.nfcdouble.Control.$1" "$2"
}

say "The daemon opens transaction 7 and asks for the items; the answer carries the id:"
nfcd_control emitPrepareToShare 7
expect_line "$share_log" 'prepareToShare' share
nfcd_control emitShareSelected 7
expect_line "$share_log" 'Share 2 items: true' share

say "A request under an id that is not current is ignored; a cancelled transaction ends on the client too:"
nfcd_control emitPrepareToShare 8
expect_line "$share_log" 'prepareToShare' share
nfcd_control emitShareSelected 7
nfcd_control emitSharingCancelled 8
expect_line "$share_log" 'sharingCancelled' share
kill -INT "$share_pid"; wait "$share_pid" || true; trap - EXIT

say "What reached the daemon, in order (each exchange helper registered too, as the share client did):"
run cat "$SOCIAL_SANDBOX/nfcd-calls.log"

say "Two processes run sync timers with overlapping windows (1-3 s and, half a second later, 1-2 s);
   the aligned timer wakes both at the same moments:"
timer_log=$SOCIAL_SANDBOX/timer.log
socialctl timer 1 3 --count 3 > "$timer_log" 2>&1 &
timer_pid=$!
sleep 0.5
run socialctl timer 1 2 --count 3
wait "$timer_pid" || true
sed 's/^/     other> /' "$timer_log"

printf '\n%sSettings pages, account setup and the messaging inbox%s\n' "$bold" "$plain"
# The control panel the bus starts in the sandbox draws each page it opens here and logs it.
bus_panel_log=$SOCIAL_SANDBOX/controlpanel.log
messaging_calls=$SOCIAL_SANDBOX/messaging-calls.log

say "libsocialkit's Helper::openSettings asks the control panel for the events-feed settings; the bus starts it:"
run socialctl settings open events-feed
expect_line "$bus_panel_log" 'categoryPage "qtn_home_events_settings_title"' panel
run ls -1 "$SOCIAL_SANDBOX/panel"
cp "$SOCIAL_SANDBOX/panel/qtn_home_events_settings_title.png" "$pictures/5-events-feed-settings-opened.png"
echo "     (kept as $pictures/5-events-feed-settings-opened.png)"

say "Helper::createAccount runs the account-setup flow. The Twitter account ag-tool made has its \"social\" service
   off, so the flow sets that account up again rather than making another:"
run socialctl account-setup twitter --name "Setup Twitter"

say "Now the Twitter account is fully enabled, so the flow creates a new one, named as asked:"
run socialctl account-setup twitter --name "Setup Twitter"
run ag-tool list-accounts

say "Helper::openChatApplication opens the messaging inbox; the bus starts the stand-in, which records the call:"
run socialctl chat 3
wait_for_lines "$messaging_calls" 1
run cat "$messaging_calls"

printf '\n%sWhen something goes wrong%s\n' "$bold" "$plain"
# The time in milliseconds, for how long a step took.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

say "Another process (sqlite3) holds the store's write lock for 1.5 s while two switches of the Twitter page are
   clicked, one after the other: the second write waits for the first instead of being lost, and both are stored:"
store=${ACCOUNTS:-${XDG_CONFIG_HOME:-$HOME/.config}/libaccounts-glib}/accounts.db
# The Twitter account the library takes: the one with the lowest id.
first_twitter=$(ag-tool list-accounts | awk '$2 == "twitter" && (!id || $1 < id) { id = $1 } END { print id }')
{ echo 'BEGIN EXCLUSIVE;'; sleep 1.5; echo 'COMMIT;'; } | sqlite3 "$store" &
lock_pid=$!
sleep 0.3
started=$(now_ms)
run_shell "controlpanel page TwitterNotifications --click tw-notif-msg --click tw-notif-mention --text | grep '^clicked'"
echo "     (the page ended after $(( $(now_ms) - started )) ms)"
wait "$lock_pid"
run ag-tool get-account "$first_twitter" bool:tw-notif-msg
run ag-tool get-account "$first_twitter" bool:tw-notif-mention

say "Now it holds the lock for 12 s. The writer sleeps while it waits; the control panel, ending, waits ten
   seconds at most, then withdraws the click, puts the switch back and says so (exit status 3), and the store
   keeps what it had, also once the lock is gone:"
{ echo 'BEGIN EXCLUSIVE;'; sleep 12; echo 'COMMIT;'; } | sqlite3 "$store" &
lock_pid=$!
sleep 0.3
run_shell "controlpanel page TwitterNotifications --click tw-notif-msg --text | grep '^clicked'; echo \"exit status \${PIPESTATUS[0]}\""
wait "$lock_pid"
run ag-tool get-account "$first_twitter" bool:tw-notif-msg

say "A store that is not a database is named as such, not taken for a store without accounts:"
broken=$SOCIAL_SANDBOX/broken-store
mkdir -p "$broken" && echo "not a database" > "$broken/accounts.db"
run env ACCOUNTS="$broken" socialctl twitter status || true

say "The sign-on daemon cannot be started (the bus no longer offers it, and the running one is stopped);
   sign-in, bounded by 5 minutes, ends at once with that reason:"
signon_service=$SOCIAL_SANDBOX/session-services/com.google.code.AccountsSSO.SingleSignOn.service
reload_bus() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ReloadConfig > /dev/null
}
mv "$signon_service" "$signon_service.off" && reload_bus
signond_pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID com.google.code.AccountsSSO.SingleSignOn 2>/dev/null \
    | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p' || true)
[ -z "$signond_pid" ] || { kill "$signond_pid"; while kill -0 "$signond_pid" 2>/dev/null; do sleep 0.05; done; }
# The Twitter account signed in first has gone; the one socialctl takes now gets its identity.
ag-tool update-account "$first_twitter" "uint:CredentialsId=$twitter_identity"
started=$(now_ms)
run socialctl twitter login || true
echo "     (ended after $(( $(now_ms) - started )) ms)"
mv "$signon_service.off" "$signon_service" && reload_bus

say "The API reference, made by doxygen from the documentation comments of the three libraries; its classes:"
reference=$build/docs/html
if [ -f "$reference/index.html" ]; then
    run_shell "grep -o 'href=\"class[^\"]*html\"[^>]*>[^<]*<' '$reference/annotated.html' | sed 's/.*>//; s/<\$//' | sort -u | paste -sd ' ' | fold -s -w 100"
    echo "   Open $reference/index.html in a browser."
else
    echo "   (not built here: doxygen is missing, see scripts/deps.sh)"
fi

printf '\nThe demo is over; the sandbox and everything in it are gone. The pictures are in %s.\n' "$pictures"
