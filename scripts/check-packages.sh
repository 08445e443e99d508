#!/usr/bin/env bash
# Installs the Debian packages scripts/package.sh made into a fresh Debian 12
# system and uses them from /usr alone:
#
#   scripts/check-packages.sh [--fresh] [--keep] [DEB_DIR]
#
# DEB_DIR (default $OUTPUT, else build-deb/) holds the .deb files. The system
# is a minimal debootstrap of bookworm, from the Debian mirror this machine's
# apt already uses (/etc/apt/sources.list*), entered with chroot: it never sees
# the source or build tree. There:
#   - `apt-get install ./*.deb` installs every package with its dependencies;
#   - socialctl reads a Twitter account made with ag-tool, in a private session
#     bus (dbus-run-session);
#   - the control panel lists the four applets, titles translated, and renders
#     the Twitter page, whose texts are words and not "qtn_" ids;
#   - `socialctl settings open events-feed` reaches the control panel the bus
#     starts from its installed activation file;
#   - `socialctl sandbox` runs with its installed stand-ins: the sandbox's
#     Twitter account, Twitter and Facebook sign-in;
#   - a tiny program built against the -dev packages, with CMake and with
#     pkg-config, links and runs.
# Each stage says how long it took. The debootstrapped system is kept as a
# tarball beside the packages (bookworm-<arch>-base.tar.gz), so that a second
# run skips the download; --fresh makes a new one. --keep leaves the system in
# place (its path is printed). Needs root (chroot, mounts).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fresh=0 keep=0 debs=
for arg in "$@"; do
    case $arg in
    --fresh) fresh=1 ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    -*) echo "check-packages.sh: unknown option $arg (see --help)" >&2; exit 2 ;;
    *) debs=$arg ;;
    esac
done
debs=${debs:-${OUTPUT:-$here/build-deb}}
[[ $(id -u) -eq 0 ]] || { echo "check-packages.sh: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
compgen -G "$debs/*.deb" >/dev/null || { echo "check-packages.sh: no .deb in $debs (scripts/package.sh)" >&2; exit 2; }
debs=$(cd "$debs" && pwd)

# Stages and their times, checks and their outcomes, printed at the end.
timings=() results=() failures=0
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
# Milliseconds as seconds with one decimal.
seconds() { printf '%d.%d' $(($1 / 1000)) $((($1 % 1000) / 100)); }
started=$(now_ms) stage_name= stage_started=$(now_ms)
stage() {
    [[ -n $stage_name ]] && timings+=("$(printf '%7s s  %s' "$(seconds $(($(now_ms) - stage_started)))" "$stage_name")")
    stage_name=$1 stage_started=$(now_ms)
    [[ -n $stage_name ]] && echo "== $stage_name"
    return 0
}
pass() { results+=("PASS  $*"); echo "PASS: $*"; }
fail() { results+=("FAIL  $*"); echo "FAIL: $*" >&2; failures=$((failures + 1)); }
summary() {
    stage ""
    echo
    echo "== stages"
    printf '%s\n' "${timings[@]}"
    printf '%7s s  in all\n' "$(seconds $(($(now_ms) - started)))"
    echo "== checks"
    printf '%s\n' "${results[@]}"
}

export DEBIAN_FRONTEND=noninteractive
arch=$(dpkg --print-architecture)

stage "tools (debootstrap)"
if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

# The Debian sources of this machine for bookworm and its updates, as deb822
# stanzas: the mirror debootstrap fetches from and the chroot's apt sources.
# Third-party repositories (other suites) are left out.
debian_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -e $file ]] || continue
        awk -v RS= -v ORS='\n\n' '
            /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)Suites:[^\n]*bookworm/ {
                out = ""
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    if (lines[i] ~ /^Suites:/) {
                        m = split(lines[i], words, /[ \t]+/); suites = ""
                        for (j = 2; j <= m; j++)
                            if (words[j] ~ /^bookworm(-updates|-security)?$/) suites = suites " " words[j]
                        if (suites == "") { out = ""; break }
                        lines[i] = "Suites:" suites
                    }
                    if (lines[i] !~ /^#/) out = out lines[i] "\n"
                }
                if (out != "") printf "%s\n", out
            }' "$file"
    done
    # One-line sources: deb [options] URI SUITE COMPONENT...
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } \
        | awk '$1 == "deb" {
                   i = 2; options = ""
                   if ($i ~ /^\[/) { while ($i !~ /\]$/) { options = options " " $i; i++ } options = options " " $i; i++ }
                   if ($(i + 1) !~ /^bookworm(-updates|-security)?$/) next
                   components = ""; for (j = i + 2; j <= NF; j++) components = components " " $j
                   keyring = "/usr/share/keyrings/debian-archive-keyring.gpg"
                   if (match(options, /signed-by=[^] ]+/)) keyring = substr(options, RSTART + 10, RLENGTH - 10)
                   printf "Types: deb\nURIs: %s\nSuites: %s\nComponents:%s\nSigned-By: %s\n\n", $i, $(i + 1), components, keyring
               }'
}
sources=$(debian_sources)
mirror=$(awk -v RS= '/Suites:[^\n]*bookworm( |\n|$)/ { if (match($0, /URIs:[ \t]*[^ \t\n]+/)) {
                                                            print substr($0, RSTART + 5, RLENGTH - 5); exit } }' \
         <<<"$sources" | tr -d ' \t')
[[ -n $mirror ]] || { echo "check-packages.sh: no Debian mirror for bookworm in /etc/apt/sources.list*" >&2; exit 2; }
echo "mirror: $mirror"

root=$(mktemp -d /var/tmp/sociallink-check.XXXXXX)
mounted=()
cleanup() {
    local status=$? i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" 2>/dev/null || true
    done
    if ((keep)); then
        echo "the system is kept in $root (its /proc, /sys and /dev are unmounted)"
    else
        rm -rf --one-file-system "$root"
    fi
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

stage "a minimal Debian 12 system (debootstrap --variant=minbase bookworm)"
base=$debs/bookworm-$arch-base.tar.gz
if ((fresh)) || [[ ! -s $base ]]; then
    debootstrap --variant=minbase --arch="$arch" bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
        || { tail -n 30 "$root.debootstrap.log" >&2; exit 1; }
    rm -f "$root.debootstrap.log"
    tar -C "$root" -czf "$base.part" . && mv "$base.part" "$base"
    echo "kept as $base for the next run"
else
    tar -C "$root" -xzf "$base"
    echo "from $base (made $(date -r "$base" '+%F %R'); --fresh for a new one)"
fi

stage "entering it (mounts, apt sources)"
for fs in proc sys dev dev/pts; do
    mkdir -p "$root/$fs"
    case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    *) mount --bind "/$fs" "$root/$fs" ;;
    esac
    mounted+=("$root/$fs")
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# Installing must not start services in the host's namespace.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
rm -f "$root/etc/apt/sources.list"
printf '%s\n' "$sources" >"$root/etc/apt/sources.list.d/debian.sources"
# The keys the sources are signed with, where the new system lacks them.
for keyring in $(sed -n 's/^Signed-By:[ \t]*//p' <<<"$sources" | sort -u); do
    [[ -e $root$keyring ]] || install -D -m 644 "$keyring" "$root$keyring"
done
mkdir -p "$root/srv/debs"
cp "$debs"/*.deb "$root/srv/debs/"
# Runs a shell command in the system, as root with a clean environment.
inside() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
        TERM=dumb DEBIAN_FRONTEND=noninteractive /bin/bash -c "$1"
}
inside 'apt-get update -qq' >/dev/null

stage "apt-get install ./*.deb"
if inside 'cd /srv/debs && apt-get install -y -q --no-install-recommends ./*.deb' >"$root/srv/install.log" 2>&1; then
    pass "apt-get install ./*.deb: $(ls "$debs"/*.deb | wc -l) packages and $(grep -c '^Setting up ' "$root/srv/install.log") in all set up"
else
    tail -n 30 "$root/srv/install.log" >&2
    fail "apt-get install ./*.deb"
    summary
    exit 1
fi
inside 'dpkg-query -W -f="\${Package} \${Version}\n" $(cd /srv/debs && for d in *.deb; do dpkg-deb -f "$d" Package; done)'

stage "what the checks use (ag-tool, dbus-run-session, a compiler, cmake)"
inside 'apt-get install -y -q --no-install-recommends libaccounts-glib-tools dbus-bin g++ cmake make' \
    >"$root/srv/tools.log" 2>&1 || { tail -n 30 "$root/srv/tools.log" >&2; fail "installing the check's tools"; summary; exit 1; }

stage "socialctl reads a Twitter account made with ag-tool"
out=$(inside 'dbus-run-session -- bash -c "
    ag-tool create-account twitter check-user enable &&
    id=\$(ag-tool list-accounts | awk '\''\$2 == \"twitter\" { print \$1 }'\'') &&
    ag-tool update-account \$id bool:tw-notif-msg=false &&
    command -v socialctl && socialctl twitter status && socialctl twitter get tw-notif-msg tw-notif-main"' 2>&1) \
    || true
echo "$out"
if grep -qx '/usr/bin/socialctl' <<<"$out" && grep -q '^Twitter account: check-user$' <<<"$out" \
   && grep -qx 'tw-notif-msg=false' <<<"$out" && grep -qx 'tw-notif-main=true' <<<"$out"; then
    pass "socialctl twitter status and get read the account ag-tool made (check-user, tw-notif-msg=false)"
else
    fail "socialctl did not read the Twitter account ag-tool made"
fi

stage "the control panel: its applets and the Twitter page"
panel=/usr/libexec/sociallink/controlpanel
out=$(inside "dbus-run-session -- $panel list" 2>&1) || true
echo "$out"
rows=0
for row in "TwitterNotifications page qtn_sett_main_notifications Twitter libtwnotifyapplet.so" \
           "FacebookNotifications page qtn_sett_main_notifications Facebook libfbnotifyapplet.so" \
           "TwitterEventsFeed brief qtn_home_events_settings_title Twitter libtwfeedapplet.so" \
           "FacebookEventsFeed brief qtn_home_events_settings_title Facebook libfbeventsapplet.so"; do
    awk '{ $1 = $1; print }' <<<"$out" | grep -qxF "$row" && rows=$((rows + 1))
done
if ((rows == 4)); then
    pass "controlpanel list shows the four applets with their titles translated"
else
    fail "controlpanel list: $rows of the four applets listed as expected"
fi

inside "QT_QPA_PLATFORM=offscreen dbus-run-session -- $panel page TwitterNotifications --render /srv/twitter.png" \
    >"$root/srv/render.log" 2>&1 || true
if [[ $(head -c 8 "$root/srv/twitter.png" 2>/dev/null | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]]; then
    cp "$root/srv/twitter.png" "$debs/check-TwitterNotifications.png"
    pass "controlpanel page TwitterNotifications --render wrote a PNG (kept as $debs/check-TwitterNotifications.png)"
else
    cat "$root/srv/render.log" >&2
    fail "controlpanel page TwitterNotifications --render wrote no PNG"
fi
# The texts the page shows, as the program reads them off its scene.
if inside "$panel page --help" 2>&1 | grep -q -- '--text'; then
    out=$(inside "QT_QPA_PLATFORM=offscreen dbus-run-session -- $panel page TwitterNotifications --text" 2>&1) || true
    echo "$out"
    if grep -qx 'Twitter notifications' <<<"$out" && grep -qx 'Direct messages' <<<"$out" && ! grep -q 'qtn_' <<<"$out"; then
        pass "the Twitter page shows words (\"Twitter notifications\", \"Direct messages\"), no qtn_ ids"
    else
        fail "the Twitter page shows ids or other texts than its catalogue's"
    fi
else
    fail "the installed control panel has no --text to read the page's words with"
fi

stage "socialctl settings: the bus starts the control panel"
# The session bus of dbus-run-session reads /usr/share/dbus-1/services; the
# control panel it starts draws each page it opens into CONTROLPANEL_RENDER_DIR.
out=$(inside "mkdir -p /srv/panel && QT_QPA_PLATFORM=offscreen CONTROLPANEL_RENDER_DIR=/srv/panel \
              CONTROLPANEL_LOG=/srv/panel.log dbus-run-session -- socialctl settings open events-feed" 2>&1) || true
echo "$out"
if compgen -G "$root/srv/panel/*.png" >/dev/null; then
    pass "socialctl settings open events-feed: the bus started the control panel, which drew $(cd "$root/srv/panel" && ls)"
else
    cat "$root/srv/panel.log" 2>/dev/null >&2 || true
    fail "socialctl settings open events-feed: no page drawn by a control panel the bus started"
fi

stage "socialctl sandbox: its stand-ins and the sign-on daemon, from /usr"
# Twitter sign-in through Debian's OAuth plugin to the loopback provider and
# the sign-on UI stand-in, Facebook's through the sign-on plugin stand-in.
out=$(inside 'cd /srv && timeout 120 socialctl sandbox -- sh -c \
          "socialctl twitter status && socialctl twitter login && socialctl facebook login"' 2>&1) || true
echo "$out"
if grep -q '^Twitter account: Demo Twitter$' <<<"$out" && grep -q '^signed in as demo_user ' <<<"$out" \
   && grep -q '^signed in to Facebook as "Demo Facebook"$' <<<"$out"; then
    pass "socialctl sandbox: the sandbox's accounts, Twitter and Facebook sign-in through its stand-ins"
else
    fail "socialctl sandbox: no Twitter or Facebook sign-in through the installed stand-ins"
fi

stage "a tiny program against the -dev packages (CMake, pkg-config)"
mkdir -p "$root/srv/tiny"
cat >"$root/srv/tiny/main.cpp" <<'EOF'
// Uses libtwlink and libsocialkit as installed: the version headers, the
// Twitter account adapter, and PictureHelper, which reads through the
// platform's metadata library libsocialkit loads.
#include <PictureHelper>
#include <SocialKitVersion>
#include <TwFactoryMeego>
#include <TwLinkVersion>
#include <twplatformaccount.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TwPlatform::TwPlatformAccount *account = TwMeego::TwFactoryMeego::getInstance()->getAccountAdapter();
    PictureHelper::Orientation orientation = PictureHelper::ORIENTATION_TOP_LEFT;
    PictureHelper::getMetadata(QStringLiteral("/nonexistent.jpg"), orientation);
    std::printf("twlink %s, socialkit %s: Twitter account %s, orientation %d\n", TWLINK_VERSION_STRING,
                SOCIALKIT_VERSION_STRING, account->hasValidAccount() ? "found" : "missing", int(orientation));
    return 0;
}
EOF
cat >"$root/srv/tiny/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(Tiny LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(TwLink REQUIRED)
find_package(SocialKit REQUIRED)
add_executable(tiny main.cpp)
target_link_libraries(tiny PRIVATE SocialLink::twlink SocialLink::socialkit)
EOF
version=$(dpkg-deb -f "$(ls "$debs"/libtwlink0_*.deb | head -n1)" Version)
expected="twlink ${version%%-*}, socialkit ${version%%-*}: Twitter account found, orientation -1"
# The account ag-tool made above is in root's store. What the program prints
# on standard output is compared; its log output goes to standard error.
run_tiny() {
    inside "cd /srv/tiny && dbus-run-session -- $1"
}
if inside 'cd /srv/tiny && cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build' \
       >"$root/srv/tiny-cmake.log" 2>&1; then
    out=$(run_tiny ./build/tiny 2>"$root/srv/tiny.err") || cat "$root/srv/tiny.err" >&2
    if [[ $out == "$expected" ]]; then
        pass "find_package(TwLink), find_package(SocialKit): built and ran: $out"
    else
        fail "the CMake-built program printed '$out', not '$expected'"
    fi
else
    tail -n 30 "$root/srv/tiny-cmake.log" >&2
    fail "the tiny program does not build with CMake"
fi
if inside 'cd /srv/tiny && g++ -std=c++17 -fPIC main.cpp -o tiny-pc $(pkg-config --cflags --libs twlink socialkit)' \
       >"$root/srv/tiny-pc.log" 2>&1; then
    out=$(run_tiny ./tiny-pc 2>"$root/srv/tiny-pc.err") || cat "$root/srv/tiny-pc.err" >&2
    if [[ $out == "$expected" ]]; then
        pass "pkg-config twlink socialkit: built and ran: $out"
    else
        fail "the pkg-config-built program printed '$out', not '$expected'"
    fi
else
    tail -n 30 "$root/srv/tiny-pc.log" >&2
    fail "the tiny program does not build with pkg-config"
fi

stage "cleaning up"
summary
((failures == 0))
