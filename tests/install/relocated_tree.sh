#!/usr/bin/env bash
# An installed tree finds its files from where it is, not from the prefix the
# build was configured with:
#   - installed with `cmake --install --prefix` into one directory and moved
#     (mv) to another, its control panel lists the four applets, shows the
#     Twitter page and the events-feed category in the catalogues' words (no
#     logical ids); its socialctl runs the helper and the account-setup
#     program of the moved tree; and each of these files taken from the moved
#     tree is missed, so none is read from the configured prefix or the build
#     tree instead;
#   - staged with DESTDIR for its final prefix and moved there, as a package
#     is, its activation file names its own control panel: a session bus that
#     reads the tree's share/dbus-1/services starts it when a client asks for
#     a page.
# Run by CTest with the build's settings in the environment (CMakeLists.txt
# beside this file). Everything happens in a private temporary directory
# (scratch_prefix.sh), on buses of its own (dbus-run-session).
set -euo pipefail

for var in BUILD_DIR CMAKE_COMMAND INSTALL_BINDIR INSTALL_LIBEXECDIR ACCOUNTS_DATADIR APPLETS_DIR ENTRIES_DIR \
           CATALOGUES_DIR SESSION_SERVICES_DIR; do
    [[ -n "${!var:-}" ]] || { echo "relocated_tree.sh: $var is not set" >&2; exit 2; }
done
for tool in ag-tool dbus-run-session gdbus; do
    command -v "$tool" >/dev/null || { echo "relocated_tree.sh: $tool is missing (scripts/deps.sh)" >&2; exit 2; }
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scratch_prefix.sh
source "$here/scratch_prefix.sh"

# Nothing from outside may point the programs at files: only where they are counts.
unset DCP_ENTRY_PATH DCP_APPLET_PATH MLOCALE_CATALOGUE_PATH ACCOUNT_SETUP_PROGRAM LD_LIBRARY_PATH
export QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME=$work/xdg-data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== moved from $prefix"
moved=$work/moved
mv "$prefix" "$moved"
controlpanel=$moved/$INSTALL_LIBEXECDIR/sociallink/controlpanel

# An account store read with the moved tree's account data, holding a Twitter
# account with its notifications on, so that the page shows every option.
export ACCOUNTS=$work/accounts AG_APPLICATIONS=$work/applications
export AG_PROVIDERS=$moved/$ACCOUNTS_DATADIR/providers AG_SERVICES=$moved/$ACCOUNTS_DATADIR/services
export AG_SERVICE_TYPES=$moved/$ACCOUNTS_DATADIR/service_types
mkdir -p "$ACCOUNTS" "$AG_APPLICATIONS"
quiet account dbus-run-session -- bash -c 'ag-tool create-account twitter moved-twitter enable &&
    ag-tool update-account 1 bool:events=1 bool:tw-notif-main=1 bool:tw-notif-mention=1'

# Runs "$@" on a bus of its own: output in $work/$name.out and .err, shown on failure.
run() {
    local name=$1; shift
    local status=0
    dbus-run-session -- "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    if ((status)); then
        cat "$work/$name.out" "$work/$name.err" >&2
        fail "$* exited with $status"
    fi
    return $status
}
# Fails unless the lines of $work/$1.out are exactly the rest of the arguments.
expect_lines() {
    local name=$1; shift
    local expected
    expected=$(printf '%s\n' "$@")
    [[ $(cat "$work/$name.out") == "$expected" ]] \
        || fail "$name printed:"$'\n'"$(cat "$work/$name.out")"$'\n'"instead of:"$'\n'"$expected"
}
# Fails when the program complained (a catalogue or a plug-in not found, an entry left out).
expect_quiet() {
    ! grep -v -e '^dbus-daemon\[' -e '^QStandardPaths:' "$work/$1.err" >&2 || fail "$1 complained"
}

echo "== control panel: the applets of the moved tree"
if run list "$controlpanel" list; then
    # The titles come from the catalogues; "(not found)" would follow a plug-in that is not there.
    awk '{ $1 = $1; print }' "$work/list.out" >"$work/list.rows"
    mv "$work/list.rows" "$work/list.out"
    expect_lines list "NAME PART CATEGORY TITLE PLUG-IN" \
        "FacebookEventsFeed brief qtn_home_events_settings_title Facebook libfbeventsapplet.so" \
        "FacebookNotifications page qtn_sett_main_notifications Facebook libfbnotifyapplet.so" \
        "TwitterEventsFeed brief qtn_home_events_settings_title Twitter libtwfeedapplet.so" \
        "TwitterNotifications page qtn_sett_main_notifications Twitter libtwnotifyapplet.so"
    expect_quiet list
fi

echo "== control panel: the Twitter page and the events feed, in words"
if run page "$controlpanel" page TwitterNotifications --text; then
    expect_lines page "Twitter notifications" "Direct messages" "Mentions" "From people I follow" "From anyone"
    expect_quiet page
fi
if run category "$controlpanel" category qtn_home_events_settings_title --text; then
    expect_lines category "Events feed" "Twitter" "Facebook" "No Facebook account. Add one in Accounts."
    expect_quiet category
fi

echo "== socialctl: the account-setup program of the moved tree"
if run setup "$moved/$INSTALL_BINDIR/socialctl" account-setup facebook --name moved-facebook; then
    grep -q '^facebook account [0-9]* "moved-facebook": enabled' "$work/setup.out" \
        || fail "socialctl account-setup made no account: $(cat "$work/setup.out" "$work/setup.err")"
fi

echo "== what the moved tree lacks, its programs lack"
# The configured prefix may hold an install of this build, and the build tree is there: were a program
# to read either, it would still find what is taken away here.
panel=${controlpanel#"$moved/"}
setup_program=$INSTALL_LIBEXECDIR/sociallink/account-setup
helper=$INSTALL_LIBEXECDIR/sociallink/socialctl-helper
while IFS='|' read -r away program arguments expected; do
    mv "$moved/$away" "$moved/$away.away"
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    dbus-run-session -- "$moved/$program" $arguments >"$work/lacks.out" 2>&1 || status=$?
    grep -qF -- "$expected" "$work/lacks.out" \
        || fail "without $away, $program $arguments (status $status) printed: $(cat "$work/lacks.out")"
    mv "$moved/$away.away" "$moved/$away"
done <<EOF
$CATALOGUES_DIR/twitter.qm|$panel|page TwitterNotifications --text|qtn_twit_twitter_notifications
$APPLETS_DIR/libtwnotifyapplet.so|$panel|list|libtwnotifyapplet.so (not found)
$ENTRIES_DIR/twnotify.desktop|$panel|page TwitterNotifications --text|no applet named "TwitterNotifications"
$setup_program|$INSTALL_BINDIR/socialctl|account-setup twitter|no account-setup program at $moved/$setup_program
$helper|$INSTALL_BINDIR/socialctl|account-setup twitter|cannot run socialctl-helper ($moved/$helper)
EOF

echo "== a copy of a program outside any tree reaches into no build tree"
# Its libraries found as a system's would be; the programs' own files are where they are no longer.
copies=$work/copies
mkdir -p "$copies"
cp "$controlpanel" "$moved/$INSTALL_BINDIR/socialctl" "$copies/"
libraries=$(find "$moved" -name '*.so*' -printf '%h\n' | sort -u | paste -sd:)
while IFS='|' read -r program arguments expected; do
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    LD_LIBRARY_PATH=$libraries dbus-run-session -- "$copies/$program" $arguments >"$work/copy.out" 2>&1 || status=$?
    grep -qF -- "$expected" "$work/copy.out" && ! grep -qF -- "$BUILD_DIR" "$work/copy.out" \
        || fail "a copy of $program, $arguments (status $status) printed: $(cat "$work/copy.out")"
done <<EOF
controlpanel|list|no applets: this program is neither installed nor in its build tree
controlpanel|page TwitterNotifications --text|no applet named "TwitterNotifications"
socialctl|account-setup twitter|cannot run socialctl-helper (?): it is found only beside an installed socialctl
socialctl|sandbox -- true|cannot run socialctl-helper (?)
EOF

echo "== a package-like tree: staged with DESTDIR, moved to its prefix, started by the bus"
final=$work/final
quiet staged env DESTDIR="$work/staging" "$CMAKE_COMMAND" --install "$BUILD_DIR" --prefix "$final" "${config_args[@]}"
mv "$work/staging$final" "$final"
service=$final/$SESSION_SERVICES_DIR/com.brask.ControlPanel.service
final_panel=$final/$INSTALL_LIBEXECDIR/sociallink/controlpanel
grep -qxF "Exec=$final_panel serve" "$service" || fail "the activation file names another program: $(cat "$service")"
# The bus reads $XDG_DATA_DIRS/dbus-1/services; the control panel it starts takes where to draw and log
# from the environment it inherits.
export XDG_DATA_DIRS=$final/share
export CONTROLPANEL_RENDER_DIR=$work/pages CONTROLPANEL_LOG=$work/controlpanel.log
# Asks for the page, then who answered: the process that owns the name.
ask() {
    gdbus call --session --dest com.brask.ControlPanel --object-path / \
        --method com.brask.ControlPanelIf.appletPage TwitterNotifications
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID com.brask.ControlPanel |
        sed -n 's/^(uint32 \([0-9]*\),)$/\1/p' | xargs -I{} readlink /proc/{}/exe
}
export -f ask
if run bus bash -c ask; then
    expect_lines bus "(true,)" "$final_panel"
    grep -qxF 'appletPage "TwitterNotifications"' "$work/controlpanel.log" \
        || fail "the control panel's log: $(cat "$work/controlpanel.log")"
    [[ -s $work/pages/TwitterNotifications.png ]] || fail "the control panel drew no page"
fi

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the relocated trees work"
