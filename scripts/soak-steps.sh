#!/usr/bin/env bash
# The soak's participants and its checks; scripts/soak.sh runs this inside "socialctl sandbox".
#
# For SECONDS, in one sandbox: two writers set random keys of both services, the control panel clicks
# switches, a watcher per service prints what it hears, an entry service answers a caller, each service
# signs in every 10 s, another process holds the store's write lock now and then, and every ~30 s one
# participant is killed (the sign-on daemon once) and restarted. Then one line per check, and exit 1 on
# any breach.
#
# Every command is run by "timeout" and recorded with its start and end (ms since the soak began) and its
# exit status, so that the checks can tell a write that was acknowledged from one that was killed, a hang
# from a slow command and a kill from a crash. Nothing here uses "set -e": failing commands are what is
# being counted.
set -uo pipefail
export LC_ALL=C
[ -n "${SOCIAL_SANDBOX:-}" ] || { echo "run me through scripts/soak.sh" >&2; exit 2; }
if [ $# -ne 1 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: soak-steps.sh SECONDS" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
PATH=$build/tools/controlpanel:$PATH
export QT_QPA_PLATFORM=offscreen
duration_ms=$(($1 * 1000))
out=${SOAK_OUTPUT:-$build/soak}
mkdir -p "$out"
# Pid files the killer and the sampler read, and scratch output; they go with the sandbox.
run=$SOCIAL_SANDBOX/soak
mkdir -p "$run"
store=${ACCOUNTS:-${XDG_CONFIG_HOME:-$HOME/.config}/libaccounts-glib}/accounts.db
twitter_id=$(ag-tool list-accounts | awk '$2 == "twitter" { print $1 }')
facebook_id=$(ag-tool list-accounts | awk '$2 == "facebook" { print $1 }')

twitter_keys=(events tw-notif-main tw-notif-msg tw-notif-mention tw-notif-followed tw-notif-anyone)
facebook_keys=(fb-notif_main fb-notif-msg fb-notif-friendreq fb-notif-general fb-news_main)
# The switches a click may flip. The page's "followed"/"anyone" pair is an exclusive group whose click
# writes both keys, which one "clicked" line cannot record; the briefs' keys are not on the pages.
twitter_switches=(tw-notif-main tw-notif-msg tw-notif-mention)
facebook_switches=(fb-notif_main fb-notif-msg fb-notif-friendreq fb-notif-general)
# The library gives a sign-in up after this; "timeout" allows 15 s more for the process and the store.
export TWLINK_SIGNIN_TIMEOUT_MS=20000 FBLINK_SIGNIN_TIMEOUT_MS=20000
signin_bound=35
long_lived=(watcher-twitter watcher-facebook server)

# --- time ------------------------------------------------------------------------------------------

epoch_us=${EPOCHREALTIME/./}
# Sets $now to the milliseconds since the soak began (no subshell: the loops call it often).
stamp() {
    local us=${EPOCHREALTIME/./}
    now=$(((us - epoch_us) / 1000))
}
before_deadline() {
    stamp
    ((now < duration_ms))
}
# Sleeps until $1 ms since the start; not at all if that has passed.
sleep_until() {
    stamp
    (($1 > now)) && sleep "$(printf '%d.%03d' $((($1 - now) / 1000)) $((($1 - now) % 1000)))"
    return 0
}
# A random pause of 0 to $1 ms.
pause() {
    local ms=$((RANDOM % ($1 + 1)))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
}
# Picked with ${on_off[RANDOM % 2]}: a $(...) subshell would not move this shell's RANDOM on.
on_off=(on off)

# --- running commands ------------------------------------------------------------------------------

# bounded ROLE BOUND_S PIDFILE STDOUT STDERR COMMAND...: runs COMMAND under "timeout", records its exit
# in exits.log and a run past BOUND_S in hangs.log. The pid of "timeout" goes to PIDFILE (unless empty)
# for the killer, which kills its child: "timeout" then exits 128+9 as its child did. Sets $status,
# $started, $ended and $pid.
bounded() {
    local role=$1 bound=$2 pidfile=$3 stdout=$4 stderr=$5
    shift 5
    stamp
    started=$now
    timeout -k 5 "$bound" "$@" > "$stdout" 2> "$stderr" &
    pid=$!
    [ -z "$pidfile" ] || echo "$pid" > "$pidfile"
    # (Its standard error takes bash's "Killed" notice of a process the killer ended.)
    wait "$pid" 2> /dev/null
    status=$?
    stamp
    ended=$now
    echo "$role $pid $status" >> "$out/exits.log"
    if ((status == 124 || ended - started >= bound * 1000)); then
        echo "$role $pid ran $((ended - started)) ms, bound ${bound} s: $*" >> "$out/hangs.log"
    fi
}

# Kills a process and all its descendants.
kill_tree() {
    local children child
    read -r -a children 2> /dev/null < <(cat /proc/"$1"/task/*/children 2> /dev/null)
    for child in "${children[@]}"; do
        kill_tree "$child"
    done
    kill -KILL "$1" 2> /dev/null
}

# true or false for on|off|true|false (a value as set or clicked) and 1|0 (as ag-tool prints it); unset
# for anything else (ag-tool prints its usage for a key that was never written).
truth() {
    case $1 in on | true | 1) echo true ;; off | false | 0) echo false ;; *) echo unset ;; esac
}

# record_write SOURCE STDERR KEY=on|off...: one line per key in writes.log, SOURCE PID START END STATUS
# KEY true|false, for the command bounded() ran last. A write that failed must name its key (one the
# killer ended says nothing).
record_write() {
    local source=$1 stderr=$2 assignment key value
    shift 2
    for assignment in "$@"; do
        key=${assignment%%=*}
        value=$(truth "${assignment#*=}")
        echo "$source $pid $started $ended $status $key $value" >> "$out/writes.log"
        if ((status != 0 && status < 124)) && ! grep -qF -- "$key" "$stderr"; then
            echo "$source $pid exit $status does not name $key: $(head -c 300 "$stderr" | tr '\n' ' ')" \
                >> "$out/unnamed.log"
        fi
    done
}

# The value of KEY in the store, read by ag-tool (another client of the store than ours). A read past
# its bound is a hang, not a lost write.
store_value() {
    local id=$twitter_id text
    [[ $1 == fb-* ]] && id=$facebook_id
    text=$(timeout -k 5 15 ag-tool get-account "$id" "bool:$1")
    (($? < 124)) || echo "ag-tool get-account $id bool:$1 ran past 15 s" >> "$out/hangs.log"
    truth "$(awk -v k="$1" '$1 == k && $2 == "=" { print $3 }' <<< "$text")"
}

# read_back SOURCE KEY=VALUE...: after an acknowledged write, each key as the store has it at once.
# readbacks.log: SOURCE WRITE_START WRITE_END KEY WRITTEN READ_START READ_END READ.
read_back() {
    local source=$1 write_start=$started write_end=$ended assignment key value
    shift
    for assignment in "$@"; do
        key=${assignment%%=*}
        stamp
        value=$(store_value "$key")
        local read_start=$now
        stamp
        echo "$source $write_start $write_end $key $(truth "${assignment#*=}") $read_start $now $value" \
            >> "$out/readbacks.log"
    done
}

# --- the participants ------------------------------------------------------------------------------

# A writer: "socialctl SERVICE set" of one random key (now and then two) of a random service, to random
# values, back to back with short pauses.
writer() {
    local name=$1 keys assignments second service
    RANDOM=$BASHPID
    while before_deadline; do
        if ((RANDOM % 2)); then
            service=twitter keys=("${twitter_keys[@]}")
        else
            service=facebook keys=("${facebook_keys[@]}")
        fi
        assignments=("${keys[RANDOM % ${#keys[@]}]}=${on_off[RANDOM % 2]}")
        second=${keys[RANDOM % ${#keys[@]}]}
        if ((RANDOM % 4 == 0)) && [ "$second" != "${assignments[0]%%=*}" ]; then
            assignments+=("$second=${on_off[RANDOM % 2]}")
        fi
        # set waits 30 s at most for the store; 15 s more for the process.
        bounded "$name" 45 "$run/$name.pid" /dev/null "$run/$name.err" \
            socialctl "$service" set "${assignments[@]}"
        record_write "$name" "$run/$name.err" "${assignments[@]}"
        ((status != 0)) || read_back "$name" "${assignments[@]}"
        pause 300
    done
}

# Clicks: a random switch of the Twitter or the Facebook notification page, as a user would. Exit 0
# with "clicked KEY: on -> off" is a write of off, acknowledged; a disabled switch (its main switch is
# off) is refused with status 3, and is no write.
clicker() {
    local page switches key stdout=$run/clicker.out stderr=$run/clicker.err line
    RANDOM=$BASHPID
    while before_deadline; do
        if ((RANDOM % 2)); then
            page=TwitterNotifications switches=("${twitter_switches[@]}")
        else
            page=FacebookNotifications switches=("${facebook_switches[@]}")
        fi
        key=${switches[RANDOM % ${#switches[@]}]}
        # The control panel's end waits ten seconds at most for the store.
        bounded clicker 30 "" "$stdout" "$stderr" controlpanel page "$page" --click "$key" --text
        line=$(grep -m1 "^clicked $key: " "$stdout")
        if [ -n "$line" ]; then
            record_write clicker "$stderr" "$key=${line##* }"
            ((status != 0)) || read_back clicker "$key=${line##* }"
        elif grep -q "is disabled" "$stderr"; then
            echo "$started $key" >> "$out/clicks-refused.log"
        else
            echo "clicker $pid exit $status, no click of $key: $(head -c 300 "$stderr" | tr '\n' ' ')" \
                >> "$out/unnamed.log"
        fi
        pause 2000
    done
}

# The caller: "gdbus call" of showItem "soak-N" on the Twitter events-feed entry name, a few a second.
# Each call's status goes to calls.log; the server prints the ones that arrive.
caller() {
    local n=0
    # Calls before the first server serves would count nothing.
    for _ in $(seq 100); do
        grep -q '^server ' "$out/instances.log" && break
        sleep 0.1
    done
    while before_deadline; do
        n=$((n + 1))
        bounded caller 15 "" /dev/null /dev/null \
            gdbus call --session --timeout 10 --dest com.brask.twitter.eventfeed \
            --object-path /EventFeedMessage --method com.brask.twitter.eventfeed.showItem "soak-$n"
        echo "soak-$n $status" >> "$out/calls.log"
        sleep 0.1
    done
}

# A sign-in of SERVICE every 10 s. Each ends with one outcome, a "signed in" line with exit 0 or a
# "sign-in failed" line with exit 3; signins-SERVICE.log: START END STATUS SUCCESSES FAILURES REASON,
# the reason being what it said on standard error after its first line ("signing in ...": the library's
# warnings too), "|" between lines.
signer() {
    local service=$1 next=0 stdout=$run/signin-$1.out stderr=$run/signin-$1.err reason
    shift
    while before_deadline; do
        touch "$run/signin-$service.busy"
        bounded "signin-$service" "$signin_bound" "" "$stdout" "$stderr" socialctl "$service" login "$@"
        rm -f "$run/signin-$service.busy"
        reason=$(tail -n +2 "$stderr" | head -c 400 | tr -s ' \n' ' |')
        echo "$started $ended $status $(grep -c '^signed in' "$stdout") $(grep -c 'sign-in failed' "$stderr") ${reason:--}" \
            >> "$out/signins-$service.log"
        next=$((next + 10000))
        sleep_until "$next"
    done
}

# Another process holding the store's write lock for 1-5 s, every 5-20 s. sqlite3 waits up to 10 s for
# a writer that holds it first; locks.log: START END STATUS HELD_S (and what sqlite3 said).
locker() {
    local hold at
    RANDOM=$BASHPID
    while before_deadline; do
        at=$((now + 5000 + RANDOM % 15001))
        sleep_until $((at < duration_ms ? at : duration_ms))
        before_deadline || break
        hold=$((1 + RANDOM % 5))
        bounded locker $((hold + 20)) "" /dev/null "$run/locker.err" \
            bash -c "{ echo 'BEGIN EXCLUSIVE;'; sleep $hold; echo 'COMMIT;'; } | sqlite3 -cmd '.timeout 10000' \"\$0\"" \
            "$store"
        echo "$started $ended $status $hold $(head -c 200 "$run/locker.err" | tr '\n' ' ')" >> "$out/locks.log"
    done
}

# supervise ROLE READY_PATTERN COMMAND...: a long-lived participant, started again whenever it ends
# before the deadline (the killer's work). Instance N writes ROLE-N.out; instances.log: ROLE N PID START
# READY (ms; the first line matching READY_PATTERN, -1 if none within 10 s). ROLE.pid holds "PID N", and
# "PID N ready" once it is.
supervise() {
    local role=$1 ready=$2 n=0 instance_pid ready_at
    shift 2
    while before_deadline; do
        n=$((n + 1))
        "$@" > "$out/$role-$n.out" 2> "$out/$role-$n.err" &
        instance_pid=$!
        echo "$instance_pid $n" > "$run/$role.pid"
        stamp
        started=$now ready_at=-1
        for _ in $(seq 100); do
            grep -q -- "$ready" "$out/$role-$n.out" && { stamp; ready_at=$now; break; }
            kill -0 "$instance_pid" 2> /dev/null || break
            sleep 0.1
        done
        echo "$role $n $instance_pid $started $ready_at" >> "$out/instances.log"
        ((ready_at < 0)) || echo "$instance_pid $n ready" > "$run/$role.pid"
        wait "$instance_pid" 2> /dev/null
        status=$?
        stamp
        echo "$role $instance_pid $status" >> "$out/exits.log"
        echo "$role $n $instance_pid $status $now" >> "$out/ends.log"
        rm -f "$run/$role.pid"
        sleep 0.5
    done
}

# The pid of the sign-on daemon, from the bus; empty when none runs.
signond_pid() {
    timeout 15 gdbus call --session --timeout 10 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID com.google.code.AccountsSSO.SingleSignOn \
        2> /dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}

# Kills the sign-on daemon mid-sign-in: the signers start together every 10 s from the start, and a
# sign-in here lasts some tens of ms, so the kill comes 0-40 ms after the next start.
kill_signond() {
    local target inflight=no
    target=$(signond_pid)
    [ -n "$target" ] || { stamp; echo "$now signond missed" >> "$out/kills.log"; return; }
    stamp
    sleep_until $(((now / 10000 + 1) * 10000 + RANDOM % 41))
    compgen -G "$run/signin-*.busy" > /dev/null && inflight=yes
    kill -KILL "$target" 2> /dev/null || { stamp; echo "$now signond missed" >> "$out/kills.log"; return; }
    stamp
    echo "$now signond $target $target in-flight-sign-in=$inflight" >> "$out/kills.log"
}

# Kills ROLE's current process with SIGKILL: a writer's "socialctl set" (the child of its "timeout"),
# a watcher or the server. Logged as TIME ROLE RECORDED_PID KILLED_PID; one not found within 3 s as
# TIME ROLE missed.
kill_role() {
    local role=$1 recorded child
    for _ in $(seq 30); do
        recorded=$(cut -d' ' -f1 "$run/$role.pid" 2> /dev/null)
        if [ -n "$recorded" ]; then
            child=$recorded
            [[ $role == writer* ]] && child=$(cut -d' ' -f1 "/proc/$recorded/task/$recorded/children" 2> /dev/null)
            if [ -n "$child" ] && kill -KILL "$child" 2> /dev/null; then
                stamp
                echo "$now $role $recorded $child" >> "$out/kills.log"
                return
            fi
        fi
        sleep 0.1
    done
    stamp
    echo "$now $role missed" >> "$out/kills.log"
}

# A kill every ~30 s (at 15, 45, 75 s ... each moved by up to 5 s), the last one 5 s before the end at
# the latest; the sign-on daemon in the middle one, a random writer, watcher or the server otherwise.
killer() {
    local slots=$(((duration_ms / 1000 + 10) / 30)) slot at
    local roles=(writer1 writer2 "${long_lived[@]}")
    RANDOM=$BASHPID
    for ((slot = 1; slot <= slots; slot++)); do
        at=$((slot * 30000 - 15000 + (RANDOM % 10001) - 5000))
        ((at < duration_ms - 5000)) || break
        sleep_until "$at"
        if ((slot == (slots + 1) / 2)); then
            kill_signond
        else
            kill_role "${roles[RANDOM % ${#roles[@]}]}"
        fi
    done
}

# Every 2 s, the resident memory of each long-lived process that is ready (its growth while it starts
# is no leak): rss.log, ROLE N PID KB.
sampler() {
    local role sample_pid n ready kb
    while before_deadline; do
        for role in "${long_lived[@]}"; do
            read -r sample_pid n ready 2> /dev/null < "$run/$role.pid" || continue
            [ "$ready" = ready ] || continue
            kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$sample_pid/status" 2> /dev/null)
            [ -z "$kb" ] || echo "$role $n $sample_pid $kb" >> "$out/rss.log"
        done
        sleep 2
    done
}

# --- the end ---------------------------------------------------------------------------------------

# Waits until the outputs of the watchers stand still for a second (10 s at most): what the store
# reported last must have reached them before they are compared with it.
let_watchers_catch_up() {
    local size last=""
    for _ in $(seq 20); do
        sleep 0.5
        size=$(cat "$out"/watcher-*.out | wc -c)
        [ "$size" = "$last" ] && return
        last=$size
        sleep 0.5
    done
}

# The store's value of every key at the end: store.txt, KEY true|false|unset.
read_store() {
    local key
    : > "$out/store.txt"
    for key in "${twitter_keys[@]}" "${facebook_keys[@]}"; do
        echo "$key $(store_value "$key")" >> "$out/store.txt"
    done
}

# Ends the long-lived participants still running with SIGTERM, as a user's Ctrl-C would; each must
# exit 0 within 5 s (stops.log: ROLE N PID MS, or "hung").
stop_long_lived() {
    local role stop_pid n
    for role in "${long_lived[@]}"; do
        read -r stop_pid n _ 2> /dev/null < "$run/$role.pid" || continue
        echo "$role $n $stop_pid" >> "$out/alive-at-end.log"
        kill -TERM "$stop_pid" 2> /dev/null
    done
    for _ in $(seq 50); do
        [ -n "$(jobs -rp)" ] || return 0
        sleep 0.1
    done
    for stop_pid in $(jobs -rp); do
        echo "a supervisor's process did not end within 5 s of SIGTERM (supervisor $stop_pid)" >> "$out/hangs.log"
        kill_tree "$stop_pid"
    done
    wait
}

breaches=0
# report NAME OK|FAIL TEXT: one line of the verdict.
report() {
    printf 'soak: %-12s %-4s %s\n' "$1" "$2" "$3"
    [ "$2" = ok ] || breaches=$((breaches + 1))
}

# Every acknowledged write is in the store, or a later acknowledged write of the same key replaced it.
# "Later" is certain only when the other write started after this one ended; writes that overlap may
# have committed in either order, and a killed write may or may not have committed. So for each key the
# store must hold the value of a write (acknowledged or killed) that no acknowledged write started after.
check_writes() {
    local verdict
    verdict=$(awk '
        FILENAME == ARGV[1] { stored[$1] = $2; next }
        {
            key = $6; n[key]++; i = n[key]
            start[key, i] = $3; end[key, i] = $4; value[key, i] = $7
            kind[key, i] = ($5 == 0) ? "ack" : (($5 >= 128) ? "killed" : "no")
            if ($5 == 0) {
                acks++; by[$1]++
                if (!(key in last) || $3 > last[key]) last[key] = $3
            } else if ($5 >= 128) killed++; else failed++
        }
        END {
            for (key in n) {
                if (!(key in last)) continue
                keys++; found = 0; said = ""
                for (i = 1; i <= n[key]; i++) {
                    if (kind[key, i] == "no" || end[key, i] < last[key]) continue
                    said = said " " value[key, i] "(" kind[key, i] " " start[key, i] "-" end[key, i] ")"
                    if (value[key, i] == stored[key]) found = 1
                }
                if (!found) lost = lost sprintf(" %s: the store has %s, the last writes were%s;", key, stored[key], said)
            }
            printf "%s %d keys written and acknowledged (writer1 %d, writer2 %d, clicks %d), %d killed, %d failed; ",
                lost == "" ? "ok" : "FAIL", acks, by["writer1"], by["writer2"], by["clicker"], killed, failed
            if (lost == "") printf "all %d keys as the last acknowledged write left them\n", keys
            else printf "lost:%s\n", lost
        }' "$out/store.txt" "$out/writes.log")
    report writes "${verdict%% *}" "${verdict#* }"
    if [ -s "$out/unnamed.log" ]; then
        report "failed writes" FAIL "$(wc -l < "$out/unnamed.log") did not name their key: $(head -n 3 "$out/unnamed.log" | tr '\n' ';')"
    else
        report "failed writes" ok "each named its key ($(wc -l < "$out/clicks-refused.log" 2> /dev/null || echo 0) clicks on disabled switches refused)"
    fi
}

# Each acknowledged write was in the store when read back at once, or another write of the key (one
# acknowledged, or killed) that could have committed between the two put the value read there: it ended
# after this write started and started before the read ended.
check_readbacks() {
    local verdict
    verdict=$(awk '
        FILENAME == ARGV[1] {
            if ($5 == 0 || $5 >= 128) { n[$6]++; start[$6, n[$6]] = $3; end[$6, n[$6]] = $4; value[$6, n[$6]] = $7 }
            next
        }
        {
            reads++
            if ($8 == $5) next
            key = $4; explained = 0
            for (i = 1; i <= n[key]; i++)
                if (value[key, i] == $8 && end[key, i] >= $2 && start[key, i] <= $7) explained = 1
            if (explained) { replaced++; next }
            lost++
            bad = bad sprintf(" %s wrote %s=%s at %d-%d ms, the store had %s at %d ms;", $1, key, $5, $2, $3, $8, $7)
        }
        END {
            printf "%s %d acknowledged keys read back: %d as written, %d replaced by a write between%s\n",
                bad == "" ? "ok" : "FAIL", reads, reads - replaced - lost, replaced, bad == "" ? "" : "; but" bad
        }' "$out/writes.log" "$out/readbacks.log")
    report "read back" "${verdict%% *}" "${verdict#* }"
}

# Each watcher alive at the end: its last value of each key is the store's; a key it never printed had
# no acknowledged write started after it was watching.
check_watchers() {
    local role n ready keys verdict all="" failed=0
    while read -r role n _; do
        [[ $role == watcher-* ]] || continue
        ready=$(awk -v r="$role" -v n="$n" '$1 == r && $2 == n { print $5 }' "$out/instances.log")
        keys="${twitter_keys[*]}"
        [ "$role" = watcher-facebook ] && keys="${facebook_keys[*]}"
        verdict=$(awk -v ready="$ready" -v who="$role#$n" -v keys="$keys" '
            FILENAME == ARGV[1] { stored[$1] = $2; next }
            FILENAME == ARGV[2] { if ($1 == "settingsChanged") { heard[$2] = $3; lines++ }; next }
            $5 == 0 && $3 > ready { since[$6]++ }
            END {
                for (k = split(keys, watched, " "); k > 0; k--) {
                    key = watched[k]
                    if (key in heard) {
                        compared++
                        if (heard[key] != stored[key]) bad = bad sprintf(" %s heard %s, the store has %s;", key, heard[key], stored[key])
                    } else if (since[key]) {
                        bad = bad sprintf(" %s: %d acknowledged writes since it watched, none heard;", key, since[key])
                    }
                }
                printf "%s %s: %d lines, %d keys last heard as the store has them%s\n", bad == "" ? "ok" : "FAIL", who, lines, compared, bad == "" ? "" : ", but" bad
            }' "$out/store.txt" "$out/$role-$n.out" "$out/writes.log")
        [ "${verdict%% *}" = ok ] || failed=1
        all="$all${all:+; }${verdict#* }"
    done < "$out/alive-at-end.log"
    if ((failed)); then
        report watchers FAIL "$all"
    else
        report watchers ok "${all:-no watcher alive at the end}"
    fi
}

# Every answered call was printed once by the server, and every printed call was answered, but for one
# the server printed as it was killed.
check_calls() {
    local verdict
    verdict=$(awk '
        FILENAME == ARGV[1] { if ($4 >= 128) killed[$1 "-" $2] = 1; next }
        FILENAME == ARGV[2] { calls++; if ($2 == 0) answered[$1] = 1; next }
        $1 == "showFeedItem" {
            id = $2; gsub(/"/, "", id); printed[id]++; lines++
            split(FILENAME, part, "/"); instance = part[length(part)]; sub(/\.out$/, "", instance)
            by[id] = instance
        }
        END {
            for (id in answered) { answers++; if (printed[id] != 1) bad = bad sprintf(" %s answered, printed %d times;", id, printed[id]) }
            for (id in printed) if (!(id in answered)) {
                if (killed[by[id]]) unanswered++
                else bad = bad sprintf(" %s printed by %s, not answered;", id, by[id])
            }
            printf "%s %d calls: %d answered, %d printed (%d printed by a server as it was killed)%s\n",
                bad == "" ? "ok" : "FAIL", calls, answers, lines, unanswered, bad == "" ? "" : "; but" bad
        }' "$out/ends.log" "$out/calls.log" "$out"/server-*.out)
    report "entry calls" "${verdict%% *}" "${verdict#* }"
}

# One outcome per sign-in, its exit status agreeing; a failure only while the sign-on daemon was killed.
check_signins() {
    local service verdict all="" failed=0
    for service in twitter facebook; do
        verdict=$(awk -v service="$service" '
            FILENAME == ARGV[1] { if ($2 == "signond") killed_at[++kills] = $1; next }
            {
                runs++
                if ($4 + $5 != 1 || ($3 == 0) != ($4 == 1)) { bad = bad sprintf(" at %d ms: exit %d, %d successes, %d failures;", $1, $3, $4, $5); next }
                if ($4 == 1) { ok++; next }
                explained = 0
                for (k = 1; k <= kills; k++) if (killed_at[k] >= $1 - 500 && killed_at[k] <= $2 + 500) explained = killed_at[k]
                if (explained && $0 ~ /Sign-on daemon/) { daemon++; next }
                reason = $6; for (f = 7; f <= NF; f++) reason = reason " " $f
                bad = bad sprintf(" %d-%d ms, exit %d%s: %s;", $1, $2, $3,
                    explained ? sprintf(" (the sign-on daemon was killed at %d ms)", explained) : "", reason)
            }
            END {
                printf "%s %s %d: %d signed in, %d ended by the daemon'"'"'s kill%s\n",
                    bad == "" ? "ok" : "FAIL", service, runs, ok, daemon, bad == "" ? "" : "; but" bad
            }' "$out/kills.log" "$out/signins-$service.log")
        [ "${verdict%% *}" = ok ] || failed=1
        all="$all${all:+; }${verdict#* }"
    done
    if ((failed)); then
        report sign-ins FAIL "$all"
    else
        report sign-ins ok "$all"
    fi
}

check_hangs() {
    local commands
    commands=$(wc -l < "$out/exits.log")
    if [ -s "$out/hangs.log" ]; then
        report hangs FAIL "$(wc -l < "$out/hangs.log") of $commands past their bound: $(head -n 3 "$out/hangs.log" | tr '\n' ';')"
    else
        report hangs ok "none of $commands processes past its bound; every long-lived one ended within 5 s of SIGTERM"
    fi
}

# An exit by a signal (128+n), or 124-127 ("timeout" ended it, or it could not run), only for a process
# the killer killed (which may have ended by itself a moment before); a long-lived participant ends only
# by a kill, or with 0 when stopped at the end.
check_crashes() {
    local verdict
    verdict=$(awk -v long_lived="${long_lived[*]}" '
        BEGIN { split(long_lived, names, " "); for (i in names) is_long[names[i]] = 1 }
        FILENAME == ARGV[1] { if ($3 == "missed") missed++; else { killed[$3] = $2; kills++; what[$2]++ }; next }
        FILENAME == ARGV[2] { alive[$3] = 1; next }
        {
            exits++
            if ($2 in killed) next
            if ($3 >= 124) bad = bad sprintf(" %s %s exited %d;", $1, $2, $3)
            else if ($2 in alive && $3 != 0) bad = bad sprintf(" %s %s exited %d when stopped;", $1, $2, $3)
            else if (($1 in is_long) && !($2 in alive)) bad = bad sprintf(" %s %s ended by itself, %d;", $1, $2, $3)
        }
        END {
            for (w in what) list = list sprintf(" %s %d", w, what[w])
            printf "%s %d kills (%s%s ); %d exits, none by a signal but the kills%s\n", bad == "" ? "ok" : "FAIL", kills, list,
                missed ? sprintf(", %d found nothing to kill", missed) : "", exits, bad == "" ? "" : "; but" bad
        }' "$out/kills.log" "$out/alive-at-end.log" "$out/exits.log")
    report crashes "${verdict%% *}" "${verdict#* }"
}

# The resident memory of each long-lived process is flat: the median of its last quarter of samples at
# most 1 MB and 10 % above the median of its first quarter. Instances with fewer than 8 samples (one
# killed early) are not judged.
check_memory() {
    local verdict
    verdict=$(awk '
        function median(from, to,   i, j, t, m, v) {
            m = 0
            for (i = from; i <= to; i++) v[++m] = kb[who, i]
            for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
        }
        { who = $1 "#" $2; n[who]++; kb[who, n[who]] = $4 }
        END {
            for (who in n) {
                if (n[who] < 8) { short++; continue }
                q = int(n[who] / 4); first = median(1, q); last = median(n[who] - q + 1, n[who])
                line = line sprintf(" %s %d->%d kB (%d samples);", who, first, last, n[who])
                if (last > first + 1024 && last > first * 1.1) bad = 1
            }
            printf "%s%s %d short-lived instances not judged\n", bad ? "FAIL" : "ok", line, short
        }' "$out/rss.log")
    report memory "${verdict%% *}" "${verdict#* }"
}

check_store() {
    local answer
    answer=$(timeout 30 sqlite3 "$store" 'PRAGMA integrity_check' 2>&1 | tr '\n' ' ')
    if [ "$answer" = "ok " ]; then
        report store ok "integrity_check: ok"
    else
        report store FAIL "integrity_check: $answer"
    fi
}

# --- the soak --------------------------------------------------------------------------------------

# What is left of the participants goes if this script is stopped early.
end_early() {
    local job
    for job in $(jobs -p); do
        kill_tree "$job"
    done
}
trap end_early EXIT
trap 'exit 143' TERM INT
rm -f "$out"/*.log "$out"/*.out "$out"/*.err "$out/store.txt"
touch "$out"/{writes,readbacks,exits,kills,hangs,calls,instances,ends,rss,alive-at-end}.log
echo "soak: $((duration_ms / 1000)) s in $SOCIAL_SANDBOX; records in $out"

supervise watcher-twitter '^watching' socialctl twitter watch "${twitter_keys[@]}" &
supervise watcher-facebook '^watching' socialctl facebook watch "${facebook_keys[@]}" &
supervise server '^serving' socialctl twitter serve &
loops=()
writer writer1 & loops+=($!)
writer writer2 & loops+=($!)
clicker & loops+=($!)
caller & loops+=($!)
signer twitter & loops+=($!)
signer facebook --api-key demo-app-key & loops+=($!)
locker & loops+=($!)
killer & loops+=($!)
sampler & loops+=($!)

# Each loop ends by itself after the deadline, its last command bounded.
wait "${loops[@]}"
stamp
echo "soak: participants done at $((now / 1000)) s"
let_watchers_catch_up
read_store
stop_long_lived
trap - EXIT

check_writes
check_readbacks
check_watchers
check_calls
check_signins
check_hangs
check_crashes
check_memory
check_store
((breaches == 0)) || { echo "soak: $breaches breaches; records in $out" >&2; exit 1; }
echo "soak: no breach"
