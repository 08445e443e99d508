#!/usr/bin/env bash
# socialctl's and controlpanel's manual pages and socialctl's bash completion,
# installed into a scratch prefix (scratch_prefix.sh) and used from there as a
# person would:
#   - man renders each page without a warning (without man-db, skipped, and
#     the page's source is read instead);
#   - each page has a subsection for every command and every verb that the
#     installed program's help lists ("socialctl --help", "socialctl twitter
#     --help", ...);
#   - the completion, loaded by bash-completion from the prefix's
#     share/bash-completion, and sourced in a bash without bash-completion,
#     offers what the table of cases says: the commands, a command's verbs,
#     the keys (from the help again), an option, alternatives, views, files.
# Run by CTest with the build's settings in the environment (CMakeLists.txt
# beside this file).
set -euo pipefail

for var in BUILD_DIR CMAKE_COMMAND INSTALL_BINDIR INSTALL_LIBEXECDIR INSTALL_DATADIR INSTALL_MANDIR MANPAGES; do
    [[ -n "${!var:-}" ]] || { echo "manpages_completion.sh: $var is not set" >&2; exit 2; }
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../install/scratch_prefix.sh
source "$here/../install/scratch_prefix.sh"

# The help needs neither a bus nor a display.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
socialctl=$prefix/$INSTALL_BINDIR/socialctl
controlpanel=$prefix/$INSTALL_LIBEXECDIR/sociallink/controlpanel
completion=$prefix/$INSTALL_DATADIR/bash-completion/completions/socialctl

# "word second" of each row under HEADING in a help: "twitter VERB" under "Commands:".
rows() {
    awk -v heading="$1" '$0 == heading { on = 1; next } /^$/ { on = 0 } on && /^  [^ ]/ { print $1, $2 }'
}
# "PROGRAM COMMAND" for each command of PROGRAM's help, "PROGRAM COMMAND VERB" for each verb of one.
names() {
    local program=$1 name command second verb
    name=$(basename "$program")
    "$program" --help | rows Commands: | while read -r command second; do
        echo "$name $command"
        if [[ $second == VERB ]]; then
            "$program" "$command" --help | rows Verbs: | while read -r verb _; do echo "$name $command $verb"; done
        fi
    done
}

if [[ $MANPAGES != ON ]]; then
    echo "SKIP the manual pages: not built (SOCIAL_BUILD_MANPAGES is $MANPAGES; help2man makes them)"
else
    for program in "$socialctl" "$controlpanel"; do
        page=$prefix/$INSTALL_MANDIR/man1/$(basename "$program").1
        echo "== $(basename "$page")"
        [[ -f $page ]] || { fail "$page is not installed"; continue; }
        if command -v man >/dev/null; then
            LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" >"$work/page.txt" 2>"$work/page.err" \
                || fail "man -l $page failed"
            [[ ! -s $work/page.err ]] || fail "man warns about $(basename "$page"):"$'\n'"$(cat "$work/page.err")"
            sed 's/^ *//' "$work/page.txt" >"$work/lines"
        else
            echo "SKIP rendering $(basename "$page"): man (man-db) is not installed; reading its source"
            sed -n 's/^\.SS "\(.*\)"$/\1/p' "$page" | sed 's/\\-/-/g' >"$work/lines"
        fi
        names "$program" >"$work/names"
        [[ -s $work/names ]] || fail "$program --help lists no commands"
        while read -r name; do
            grep -qxF "$name" "$work/lines" || fail "$(basename "$page") has no section \"$name\""
        done <"$work/names"
        echo "   $(wc -l <"$work/names") commands and verbs named"
    done
fi

echo "== bash completion"
bash_completion=/usr/share/bash-completion/bash_completion
modes=(without)
if [[ -f $bash_completion ]]; then
    modes+=(with)
else
    echo "SKIP completing with bash-completion loaded: it is not installed (scripts/deps.sh installs it)"
fi
[[ -f $completion ]] || { fail "$completion is not installed"; exit 1; }

# What COMPREPLY holds for LINE, the cursor at its end, one word a line, sorted: in a bash where
# bash-completion loads the completion from the prefix (MODE with), or one that sources it (without).
complete_line() {
    local mode=$1 line=$2
    XDG_DATA_DIRS=$prefix/$INSTALL_DATADIR BASH_COMPLETION_USER_DIR=$work/none \
    bash --norc --noprofile -c '
        mode=$1 line=$2
        if [[ $mode == with ]]; then
            source "$3"
            __load_completion socialctl || { echo "bash-completion did not find it" >&2; exit 3; }
        else
            source "$4"
        fi
        [[ $(complete -p socialctl) == "complete -F _socialctl socialctl" ]] || exit 4
        COMP_LINE=$line COMP_POINT=${#line}
        read -ra COMP_WORDS <<<"$line"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _socialctl socialctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' complete "$mode" "$line" "$bash_completion" "$completion" \
        2>"$work/complete.err" | sort
}

pictures=$work/pictures
mkdir -p "$pictures"
touch "$pictures/a.jpg" "$pictures/b.jpg"
commands=$("$socialctl" --help | rows Commands: | cut -d' ' -f1)
twitter_verbs=$("$socialctl" twitter --help | rows Verbs: | cut -d' ' -f1)
twitter_keys=$("$socialctl" twitter --help | tr '\n' ' ' | sed -n 's/.*Keys: \([^.]*\)\..*/\1/p')
[[ -n $commands && -n $twitter_verbs && -n $twitter_keys ]] || fail "socialctl's help lists no commands, verbs or keys"

# The line typed | the words offered (in any order).
cases=(
    "socialctl |$commands"
    "socialctl twitter |$twitter_verbs"
    "socialctl twitter get |${twitter_keys//,/}"
    "socialctl twitter watch --c|--count"
    "socialctl -v twitter watch --count 3 |${twitter_keys//,/}"
    "socialctl twitter set tw-notif-m|tw-notif-main= tw-notif-mention= tw-notif-msg="
    "socialctl facebook services |disable enable"
    "socialctl account-setup |facebook twitter"
    "socialctl settings open |events-category events-feed facebook-notifications"
    "socialctl picture orientation $pictures/|$pictures/a.jpg $pictures/b.jpg"
)
for mode in "${modes[@]}"; do
    for case in "${cases[@]}"; do
        line=${case%%|*}
        expected=$(tr ' ' '\n' <<<"${case#*|}" | sed '/^$/d' | sort)
        actual=$(complete_line "$mode" "$line") || { fail "[$mode] \"$line\": $(cat "$work/complete.err")"; continue; }
        [[ $actual == "$expected" ]] \
            || fail "[$mode bash-completion] \"$line<TAB>\" offers:"$'\n'"$actual"$'\n'"instead of:"$'\n'"$expected"
    done
    echo "   ${#cases[@]} lines completed, $mode bash-completion"
done

((failures == 0)) || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"
