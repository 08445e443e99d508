#!/usr/bin/env bash
# Installs the current build tree into a scratch prefix and uses libtwlink,
# libfblink and libsocialkit from there the way a program outside this project
# does:
#   - for each library, ours and the platform's stand-ins, the installed tree
#     holds the library with its SONAME links (ours in the library directory,
#     the stand-ins in its private folder sociallink/), the public headers with
#     their CamelCase forwarding headers, the bus interfaces, the CMake package
#     and the pkg-config file; the account data is there once for all;
#   - libtwlink, libfblink and libsocialkit install a version header,
#     <lib>_version.h and <Package>Version, whose macros give the version the
#     CMake and pkg-config packages have;
#   - each library exports its public classes and nothing else, no private
#     part of them, and no symbol is exported by two libraries; each loads the
#     libraries of ours it needs from the prefix;
#   - every program, library and plug-in installed finds the libraries of ours
#     it needs through a RUNPATH relative to itself ($ORIGIN), with no
#     LD_LIBRARY_PATH, and still does once the whole prefix is moved;
#   - consumer/ configures with find_package(TwLink) and find_package(FbLink)
#     against the prefix, builds, runs and prints what expected-output.txt
#     says: both libraries in one process, as the control panel loads them,
#     each finding its own account in a store that holds one of each;
#   - the same program builds from `pkg-config --cflags --libs twlink fblink`
#     and prints the same;
#   - socialkit-consumer/ does the same with find_package(SocialKit) and with
#     `pkg-config socialkit`: it reads the orientation of photos it writes and
#     prints a warning through the log output libsocialkit sets up;
#   - the account-setup program is installed where the account-setup flow
#     runs it; the API reference is in the package's documentation folder;
#   - socialctl is the only program in the binary directory; the control
#     panel, socialctl-helper, account-setup and the sandbox's stand-ins are
#     in libexec/sociallink; socialctl loads only libtwlink and libfblink and
#     runs its other verbs through the installed socialctl-helper;
#   - the touch widgets (mtouch) and the control-panel interface (dcp) are
#     installed as libraries the same way; the four plug-ins, their entries,
#     the catalogues and the control panel are where the control panel looks;
#   - the installed control panel, given only the prefix's directories, lists
#     the applets with their titles translated, shows and renders the pages
#     and the events-feed category, and a click on a page reaches the account
#     store; the plug-ins load the prefix's libraries through their RUNPATH;
#   - applet/ builds a plug-in against find_package(Dcp) and the installed
#     control panel loads it and works its switch.
# Run by CTest, which passes the build's settings in the environment (see
# CMakeLists.txt beside this file). Everything happens in a private temporary
# directory that is removed at the end (scratch_prefix.sh); the consumer runs
# on a bus of its own (dbus-run-session) with an account store in that
# directory.
set -euo pipefail

for var in BUILD_DIR SOURCE_DIR CMAKE_COMMAND CXX PKG_CONFIG INSTALL_LIBDIR \
           INSTALL_INCLUDEDIR INSTALL_BINDIR INSTALL_LIBEXECDIR ACCOUNTS_DATADIR APPLETS_DIR ENTRIES_DIR \
           CATALOGUES_DIR VERSION SOVERSION; do
    [[ -n "${!var:-}" ]] || { echo "install_libraries.sh: $var is not set" >&2; exit 2; }
done
for tool in ag-tool dbus-run-session nm objdump strings; do
    command -v "$tool" >/dev/null || { echo "install_libraries.sh: $tool is missing (scripts/deps.sh)" >&2; exit 2; }
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scratch_prefix.sh
source "$here/scratch_prefix.sh"

libdir=$prefix/$INSTALL_LIBDIR
# The platform's stand-in libraries.
platformdir=$libdir/sociallink
programsdir=$prefix/$INSTALL_LIBEXECDIR/sociallink

libraries=(twlink fblink mtouch dcp socialkit quillmetadata cameraif qtmconnectivity qtmsysteminfo controlpanelif
           accountsetup messagingif)

# What library $1 installs, exports and loads: its CMake package, public
# headers, bus interface descriptions, the demangled names it may export (the
# public classes, their vtables and type information, and the meta-objects of
# its enum namespaces), and the libraries of ours it needs.
library_facts() {
    needs=()
    case $1 in
    twlink)
        package=TwLink
        headers=(twlink_export.h twlink_version.h TwLinkVersion twservicetype.h twloginerror.h twplatformaccount.h
                 twplatformfactory.h twplatformfeeds.h twplatformnotifications.h
                 twplatformui.h twaccountmeego.h twfactorymeego.h twfeedsmeego.h
                 twnotificationsmeego.h twuimeego.h positioninghandler.h)
        interfaces=("$SOURCE_DIR"/dbus/com.brask.twitter.*.xml "$SOURCE_DIR"/dbus/com.brask.chirpdesk.xml)
        public='^(TwPlatform::TwPlatform(Account|Factory|Feeds|Notifications|Ui)|TwMeego::(Tw(Account|Factory|Feeds|Notifications|Ui)Meego|PositioningHandler))(::|$)'
        public+='|^(TwServiceType|TwLoginError)::staticMetaObject$'
        ;;
    fblink)
        package=FbLink
        headers=(fblink_export.h fblink_version.h FbLinkVersion fbplatformaccount.h fbplatformfactory.h fbplatformfeeds.h
                 fbplatformui.h fbaccountmeego.h fbfactorymeego.h fbfeedsmeego.h fbuimeego.h)
        interfaces=("$SOURCE_DIR"/dbus/com.brask.facebook*.xml "$SOURCE_DIR"/dbus/com.brask.walldesk.xml)
        public='^(FbPlatform::FbPlatform(Account|Factory|Feeds|Ui)|FbMeego::Fb(Account|Factory|Feeds|Ui)Meego)(::|$)'
        ;;
    mtouch)
        package=MTouch
        headers=(mtouch_export.h mstylablewidget.h mlabel.h mbutton.h mbuttongroup.h mlayout.h
                 mlinearlayoutpolicy.h mlistitem.h mseparator.h mlocale.h)
        interfaces=()
        # Its classes are in the global namespace, so no version script hides
        # the linker's own markers; they are the same in every library.
        public='^M(Button|ButtonGroup|Label|Layout|LinearLayoutPolicy|ListItem|Locale|Separator|StylableWidget)(::|$)'
        public+='|^(__bss_start|_edata|_end)$'
        ;;
    dcp)
        package=Dcp
        headers=(dcp_export.h dcpappletif.h dcpstylablewidget.h dcpbrief.h)
        interfaces=()
        public='^Dcp(AppletIf|Brief|StylableWidget)(::|$)'
        public+='|^(__bss_start|_edata|_end)$'
        needs=(mtouch)
        ;;
    socialkit)
        package=SocialKit
        headers=(socialkit_export.h socialkit_version.h SocialKitVersion helper.h synctimer.h nfchelper.h nfcsharingclient.h capturehelper.h
                 picturehelper.h Helper SyncTimer NfcHelper NfcSharingClient CaptureHelper PictureHelper)
        interfaces=("$SOURCE_DIR"/dbus/com.brask.nfc.Sharing.xml)
        public='^(Helper|SyncTimer|NfcHelper|NfcSharingClient|CaptureHelper|PictureHelper)(::|$)'
        public+='|^(__bss_start|_edata|_end)$'
        needs=(mtouch controlpanelif accountsetup messagingif qtmconnectivity qtmsysteminfo cameraif quillmetadata)
        ;;
    quillmetadata)
        package=QuillMetadata
        headers=(quillmetadata_export.h quillmetadata.h QuillMetadata)
        interfaces=()
        public='^QuillMetadata(::|$)'
        ;;
    cameraif)
        package=CameraIf
        headers=(cameraif_export.h camerainterface.h CameraInterface)
        interfaces=("$SOURCE_DIR"/dbus/com.brask.CameraIf.xml)
        public='^CameraInterface(::|$)'
        ;;
    qtmconnectivity)
        package=QtmConnectivity
        headers=(qtmconnectivity_export.h qnearfieldmanager.h qnearfieldtarget.h qllcpserver.h qllcpsocket.h
                 nearfieldsimulator.h QNearFieldManager QNearFieldTarget QLlcpServer QLlcpSocket NearFieldSimulator)
        interfaces=()
        public='^(QtMobility::(QNearFieldManager|QNearFieldTarget|QLlcpServer|QLlcpSocket)|NearFieldSimulator)(::|$)'
        ;;
    qtmsysteminfo)
        package=QtmSystemInfo
        headers=(qtmsysteminfo_export.h qsystemalignedtimer.h QSystemAlignedTimer)
        interfaces=()
        public='^QtMobility::QSystemAlignedTimer(::|$)'
        ;;
    controlpanelif)
        package=ControlPanelIf
        headers=(controlpanelif_export.h duicontrolpanelif.h DuiControlPanelIf)
        interfaces=()
        public='^DuiControlPanelIf(::|$)'
        ;;
    messagingif)
        package=MessagingIf
        headers=(messagingif_export.h messagingif.h MessagingIf)
        interfaces=("$SOURCE_DIR"/dbus/com.brask.MessagingIf.xml)
        public='^MessagingIf(::|$)'
        ;;
    accountsetup)
        package=AccountSetup
        headers=(accountsetup_export.h providerpluginproxy.h ProviderPluginProxy)
        interfaces=()
        public='^AccountSetup::ProviderPluginProxy(::|$)'
        ;;
    *)
        echo "install_libraries.sh: no facts about $1" >&2; exit 2
        ;;
    esac
}

# A public class keeps its state in a private object, a nested class Private
# or a class ...Private: not part of the library's interface even when its name
# is within a public class's.
internal='(^|::)[A-Za-z]*Private(::|$)'

# The folder of the prefix where our library $1 is installed.
library_dir() {
    case $1 in
    twlink|fblink|socialkit) echo "$libdir" ;;
    *) echo "$platformdir" ;;
    esac
}

# Checks that the ldd output $2 of file $1 resolves each of our libraries named
# after them into its folder of the prefix, and that nothing is missing.
check_resolved() {
    local file=$1 deps=$2 library resolved; shift 2
    for library in "$@"; do
        resolved=$(awk -v lib="lib$library.so.$SOVERSION" '$1 == lib { print $3 }' <<<"$deps")
        # As found through a RUNPATH: .../bin/../lib/...
        [[ -n $resolved ]] && resolved=$(realpath -ms "$resolved")
        [[ $resolved == "$(library_dir "$library")/lib$library.so.$SOVERSION" ]] \
            || fail "$file loads lib$library from '$resolved'"
    done
    ! grep 'not found' <<<"$deps" >&2 || fail "$file: libraries not found"
}

# The dependencies of installed file $1 as the dynamic linker finds them on
# its own: through the file's RUNPATH, not through LD_LIBRARY_PATH.
installed_deps() {
    env -u LD_LIBRARY_PATH ldd "$1"
}

for name in "${libraries[@]}"; do
    library_facts "$name"

    echo "== $name: installed files"
    dir=$(library_dir "$name")
    lib=$dir/lib$name.so.$VERSION
    [[ -f $lib && ! -L $lib ]] || fail "$lib is not a regular file"
    [[ $(readlink "$dir/lib$name.so.$SOVERSION" 2>/dev/null) == "lib$name.so.$VERSION" ]] \
        || fail "lib$name.so.$SOVERSION does not link to lib$name.so.$VERSION in ${dir#"$prefix/"}"
    [[ $(readlink "$dir/lib$name.so" 2>/dev/null) == "lib$name.so.$SOVERSION" ]] \
        || fail "lib$name.so does not link to lib$name.so.$SOVERSION in ${dir#"$prefix/"}"
    # Nowhere else: a second copy would be found first by one program or another.
    for other in "$libdir" "$platformdir"; do
        [[ $other == "$dir" || ! -e $other/lib$name.so.$SOVERSION ]] || fail "lib$name is in ${other#"$prefix/"} too"
    done
    soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
    [[ $soname == "lib$name.so.$SOVERSION" ]] || fail "$name: SONAME is '$soname'"

    for header in "${headers[@]}"; do
        [[ -f $prefix/$INSTALL_INCLUDEDIR/$name/$header ]] || fail "$name: header $header not installed"
    done

    for xml in "${interfaces[@]}"; do
        cmp -s "$xml" "$prefix/share/dbus-1/interfaces/$(basename "$xml")" \
            || fail "$name: bus interface $(basename "$xml") not installed"
    done

    for file in "$package"Config.cmake "$package"ConfigVersion.cmake "$package"Targets.cmake; do
        [[ -f $libdir/cmake/$package/$file ]] || fail "$name: $file not installed"
    done
    [[ -f $libdir/pkgconfig/$name.pc ]] || fail "$name.pc not installed"

    # An installed package that names the build or source tree works only on
    # this machine, and only until that tree goes away.
    if grep -rlF -e "$BUILD_DIR" -e "$SOURCE_DIR" "$libdir/cmake/$package" "$libdir/pkgconfig/$name.pc"; then
        fail "$name: the installed package files above name the build or source tree"
    fi

    echo "== $name: exported symbols"
    # Nothing of the entry services' message objects and adaptors, the client
    # proxies, the static account-store helper, the private parts of the
    # public classes, nor the Qt, accounts or sign-on classes the library uses.
    nm -DC --defined-only "$lib" | cut -d' ' -f3- | sort >"$work/$name.exports"
    # Built with the sanitizers (scripts/sanitize.sh), a library whose code reaches a QObject's private
    # part defines the type information of Qt's QObjectData, a class without a key function, as Qt does
    # itself (UBSan's type checks need it): that is Qt's, not ours. And the sanitizers' data gives every
    # library the linker's own markers, which are the same in every library.
    if [[ ${SANITIZED:-} == 1 ]]; then
        sed -i -E '/^(typeinfo (name )?for QObjectData|__bss_start|_edata|_end)$/d' "$work/$name.exports"
    fi
    unexpected=()
    while IFS= read -r symbol; do
        base=$symbol
        # AddressSanitizer marks each exported variable with an indicator of its own
        # (scripts/sanitize.sh): it belongs to the variable it names.
        if [[ $base =~ ^__odr_asan\.(.+)$ ]]; then
            base=$(c++filt "${BASH_REMATCH[1]}")
        fi
        if [[ $base =~ ^((vtable|VTT|typeinfo|typeinfo\ name)\ for\ |(non-)?virtual\ thunk\ to\ )(.*)$ ]]; then
            base=${BASH_REMATCH[4]}
        fi
        [[ $base =~ $public && ! $base =~ $internal ]] || unexpected+=("$symbol")
    done <"$work/$name.exports"
    if ((${#unexpected[@]})); then
        fail "lib$name exports symbols outside its public classes:"
        printf '    %s\n' "${unexpected[@]}" >&2
    fi
    echo "$(wc -l <"$work/$name.exports") exported symbols checked"

    echo "== $name: libraries it loads"
    check_resolved "lib$name" "$(installed_deps "$lib")" "${needs[@]}"
done

# The libraries are loaded into one process together (the control panel loads
# four, an application libsocialkit and the platform's libraries under it): a
# symbol that two export binds to whichever comes first, and the other library
# silently runs foreign code.
shared=$(for name in "${libraries[@]}"; do sort -u "$work/$name.exports"; done \
         | sort | uniq -d | grep -vxE '__bss_start|_edata|_end' || true)
[[ -z $shared ]] || fail "exported by more than one library:"$'\n'"$shared"

echo "== account data"
for kind in providers services service_types; do
    for src in "$SOURCE_DIR/data/accounts/$kind"/*; do
        dst=$prefix/$ACCOUNTS_DATADIR/$kind/$(basename "$src")
        cmp -s "$src" "$dst" || fail "$dst missing or differs from the source"
    done
done

echo "== version headers"
# A program outside the project sees the version the packages announce.
IFS=. read -r major minor patch <<<"$VERSION"
for entry in twlink:TwLink fblink:FbLink socialkit:SocialKit; do
    name=${entry%%:*} package=${entry#*:}
    macro=${name^^}
    unit=$work/version-$name
    cat >"$unit.cpp" <<EOF
#include <${package}Version>
#include <cstdio>
static_assert(${macro}_VERSION == ${macro}_VERSION_CHECK(${macro}_VERSION_MAJOR, ${macro}_VERSION_MINOR,
                                                          ${macro}_VERSION_PATCH), "one number");
int main()
{
    std::printf("%s %d.%d.%d %x\\n", ${macro}_VERSION_STRING, ${macro}_VERSION_MAJOR, ${macro}_VERSION_MINOR,
                ${macro}_VERSION_PATCH, ${macro}_VERSION);
}
EOF
    # shellcheck disable=SC2086
    if ! "$CXX" ${CXXFLAGS:-} ${LDFLAGS:-} -std=c++17 -I"$prefix/$INSTALL_INCLUDEDIR/$name" "$unit.cpp" -o "$unit" \
         >"$unit.log" 2>&1; then
        cat "$unit.log" >&2
        fail "<${package}Version> does not compile"
        continue
    fi
    printed=$("$unit")
    expected=$(printf '%s %d.%d.%d %x' "$VERSION" "$major" "$minor" "$patch" $(((major << 16) | (minor << 8) | patch)))
    [[ $printed == "$expected" ]] || fail "<${package}Version> says '$printed', the build '$expected'"
done

if [[ -n ${DOCS_DIR:-} ]]; then
    echo "== the API reference"
    for page in index.html classTwMeego_1_1TwFactoryMeego.html classFbMeego_1_1FbFactoryMeego.html classHelper.html; do
        [[ -f $prefix/$DOCS_DIR/html/$page ]] || fail "API reference: $DOCS_DIR/html/$page not installed"
    done
fi

# The consumer's account store, read with the installed account data: one
# Twitter and one Facebook account, made by another program as the account
# settings would make them. libaccounts-glib writes only with a session bus.
export ACCOUNTS=$work/accounts
export AG_PROVIDERS=$prefix/$ACCOUNTS_DATADIR/providers
export AG_SERVICES=$prefix/$ACCOUNTS_DATADIR/services
export AG_SERVICE_TYPES=$prefix/$ACCOUNTS_DATADIR/service_types
export AG_APPLICATIONS=$work/applications
mkdir -p "$ACCOUNTS" "$AG_APPLICATIONS"
quiet accounts dbus-run-session -- bash -c \
    'ag-tool create-account twitter tw-consumer enable && ag-tool create-account facebook fb-consumer enable'

# Runs the consumer program $2 built from the sources in $here/$1 and compares
# what it prints with $1/expected-output.txt, a time stamp of the log output
# written there as "<time stamp>"; checks that it loads the libraries of ours
# that follow from the prefix.
run_consumer() {
    local source=$here/$1 exe=$2 name; shift 2
    name=$(basename "$exe")
    local status=0
    LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} dbus-run-session -- "$exe" \
        >"$work/$name.out" 2>"$work/$name.err" || status=$?
    if ((status)); then
        cat "$work/$name.err" >&2
        fail "$name exited with $status"
    fi
    if ! sed -E 's|^[0-9]{2}/[0-9]{2}/[0-9]{4}-[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} |<time stamp> |' "$work/$name.out" \
         | diff -u "$source/expected-output.txt" - >&2; then
        fail "$name printed something else than $(basename "$source")/expected-output.txt"
    fi
    check_resolved "$name" "$(LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} ldd "$exe")" "$@"
}

# Configures and builds the CMake project $here/$1 against the prefix, in
# $work/$1, and checks that each package that follows was found there.
generator_args=()
[[ -n ${CMAKE_GENERATOR:-} ]] && generator_args=(-G "$CMAKE_GENERATOR")
cmake_build() {
    local project=$1 package found; shift
    quiet "$project-configure" "$CMAKE_COMMAND" -S "$here/$project" -B "$work/$project" \
        "${generator_args[@]}" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${CONFIG:+-DCMAKE_BUILD_TYPE="$CONFIG"}
    for package in "$@"; do
        found=$(sed -n "s/^${package}_DIR:PATH=//p" "$work/$project/CMakeCache.txt")
        [[ $found == "$libdir/cmake/$package" ]] || fail "find_package($package) found '$found'"
    done
    quiet "$project-build" "$CMAKE_COMMAND" --build "$work/$project" "${config_args[@]}"
}

# Builds $here/$1 with cmake_build against the packages that follow and runs
# its program $2 with run_consumer; each package's library is named as the
# package in lower case.
cmake_consumer() {
    local project=$1 program=$2 exe; shift 2
    cmake_build "$project" "$@"
    exe=$(find "$work/$project" -name "$program" -type f -perm -u+x | head -n1)
    [[ -n $exe ]] || { fail "$program was not built"; return; }
    run_consumer "$project" "$exe" "${@,,}"
}

# Builds $here/$1/main.cpp into $2 with the flags pkg-config gives for the
# modules that follow, and runs it with run_consumer.
pkgconfig_consumer() {
    local project=$1 program=$2 flags; shift 2
    flags=$("$PKG_CONFIG" --cflags --libs "$@")
    echo "pkg-config --cflags --libs $*: $flags"
    # Qt is built with reduce_relocations and wants -fPIC from every user; its
    # pkg-config files do not say so.
    # The linker finds the platform's libraries that libsocialkit needs
    # through libsocialkit's RUNPATH, as on a system where they are installed.
    # shellcheck disable=SC2086
    quiet "$program-build" "$CXX" ${CXXFLAGS:-} ${LDFLAGS:-} -std=c++17 -fPIC "$here/$project/main.cpp" \
        -o "$work/$program" $flags
    run_consumer "$project" "$work/$program" "$@"
}

echo "== find_package(TwLink) and find_package(FbLink) consumer"
cmake_consumer consumer social-consumer TwLink FbLink

echo "== find_package(SocialKit) consumer"
cmake_consumer socialkit-consumer socialkit-consumer SocialKit

echo "== pkg-config consumers"
export PKG_CONFIG_PATH=$libdir/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
for name in "${libraries[@]}"; do
    pc_version=$("$PKG_CONFIG" --modversion "$name")
    [[ $pc_version == "$VERSION" ]] || fail "pkg-config reports $name $pc_version"
done
pkgconfig_consumer consumer pc-consumer twlink fblink
pkgconfig_consumer socialkit-consumer pc-socialkit-consumer socialkit

echo "== the account-setup program"
# Installed beside the other programs, where the account-setup flow of the
# installed libaccountsetup runs it: the installed socialctl, without
# ACCOUNT_SETUP_PROGRAM, sets up an account through it, and cannot once it is
# gone. A store of its own keeps the consumers' accounts as they are.
setup_program=$INSTALL_LIBEXECDIR/sociallink/account-setup
account_setup=$prefix/$setup_program
socialctl=$prefix/$INSTALL_BINDIR/socialctl
[[ -f $account_setup && -x $account_setup ]] || fail "account-setup not installed as $setup_program"
[[ -x $socialctl ]] || fail "socialctl not installed in $INSTALL_BINDIR"
socialctl_helper=$programsdir/socialctl-helper
[[ -f $socialctl_helper && -x $socialctl_helper ]] \
    || fail "socialctl-helper not installed in $INSTALL_LIBEXECDIR/sociallink"
setup() {
    local status=0
    env -u ACCOUNT_SETUP_PROGRAM -u LD_LIBRARY_PATH ACCOUNTS="$work/setup-accounts" \
        dbus-run-session -- "$socialctl" account-setup twitter --name "$1" >"$work/setup-$1.out" 2>&1 || status=$?
    return $status
}
if [[ -x $account_setup && -x $socialctl ]]; then
    mkdir -p "$work/setup-accounts"
    if setup tw-setup; then
        grep -qw tw-setup "$work/setup-tw-setup.out" \
            || { cat "$work/setup-tw-setup.out" >&2; fail "socialctl account-setup made no account tw-setup"; }
    else
        cat "$work/setup-tw-setup.out" >&2
        fail "socialctl account-setup did not run the installed account-setup"
    fi
    mv "$account_setup" "$account_setup.away"
    ! setup tw-nowhere || { cat "$work/setup-tw-nowhere.out" >&2; fail "account-setup ran from elsewhere than $setup_program"; }
    mv "$account_setup.away" "$account_setup"
fi
check_resolved account-setup "$(installed_deps "$account_setup")"

echo "== control panel: installed files"
applets=(libtwnotifyapplet.so libfbnotifyapplet.so libfbeventsapplet.so libtwfeedapplet.so)
for applet in "${applets[@]}"; do
    [[ -f $prefix/$APPLETS_DIR/$applet ]] || fail "plug-in $applet not installed"
done
for entry in "$SOURCE_DIR"/data/controlpanel/*.desktop; do
    cmp -s "$entry" "$prefix/$ENTRIES_DIR/$(basename "$entry")" \
        || fail "entry $(basename "$entry") not installed"
done
for catalogue in twitter facebook controlpanel; do
    [[ -s $prefix/$CATALOGUES_DIR/$catalogue.qm ]] || fail "catalogue $catalogue.qm not installed"
done
controlpanel=$programsdir/controlpanel
[[ -x $controlpanel ]] || { fail "controlpanel not installed in $INSTALL_LIBEXECDIR/sociallink"; exit 1; }
cmp -s "$SOURCE_DIR/dbus/com.brask.ControlPanelIf.xml" "$prefix/share/dbus-1/interfaces/com.brask.ControlPanelIf.xml" \
    || fail "bus interface com.brask.ControlPanelIf.xml not installed"

# The plug-ins and the programs find our libraries through their own RUNPATH,
# whoever loads or starts them.
for applet in "${applets[@]}"; do
    [[ $applet == libtw* ]] && service=twlink || service=fblink
    check_resolved "$applet" "$(installed_deps "$prefix/$APPLETS_DIR/$applet")" "$service" dcp mtouch
done
check_resolved controlpanel "$(installed_deps "$controlpanel")" dcp mtouch
check_resolved socialctl "$(installed_deps "$socialctl")" twlink fblink
! grep -w "libsocialkit.so.$SOVERSION" <<<"$(installed_deps "$socialctl")" >&2 \
    || fail "socialctl loads libsocialkit, whose verbs socialctl-helper runs"
check_resolved socialctl-helper "$(installed_deps "$socialctl_helper")" socialkit

# Told the prefix's directories, nothing of the build tree.
panel_env=(QT_QPA_PLATFORM=offscreen
           DCP_APPLET_PATH="$prefix/$APPLETS_DIR" DCP_ENTRY_PATH="$prefix/$ENTRIES_DIR"
           MLOCALE_CATALOGUE_PATH="$prefix/$CATALOGUES_DIR")
# Runs the installed control panel on a bus of its own; its output goes to
# $work/$1.out and .err, and a failure is shown.
panel() {
    local name=$1; shift
    local status=0
    env -u LD_LIBRARY_PATH "${panel_env[@]}" dbus-run-session -- "$controlpanel" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    if ((status)); then
        cat "$work/$name.out" "$work/$name.err" >&2
        fail "controlpanel $* exited with $status"
    fi
    return $status
}

echo "== control panel: the applets"
if panel list list; then
    cat "$work/list.out"
    # NAME PART CATEGORY TITLE PLUG-IN; a title left untranslated shows its id.
    for row in "TwitterNotifications page qtn_sett_main_notifications Twitter libtwnotifyapplet.so" \
               "FacebookNotifications page qtn_sett_main_notifications Facebook libfbnotifyapplet.so" \
               "TwitterEventsFeed brief qtn_home_events_settings_title Twitter libtwfeedapplet.so" \
               "FacebookEventsFeed brief qtn_home_events_settings_title Facebook libfbeventsapplet.so"; do
        awk '{ $1 = $1; print }' "$work/list.out" | grep -qxF "$row" || fail "controlpanel list has no row \"$row\""
    done
    [[ $(wc -l <"$work/list.out") -eq 5 ]] || fail "controlpanel list shows other applets than the four"
    ! grep '^controlpanel:' "$work/list.err" >&2 || fail "controlpanel list complained"
fi

echo "== control panel: pages and a category, rendered"
# Each loads its plug-ins from the prefix; a plug-in that does not load is
# "left out" of a category, which then still renders.
for shown in "page TwitterNotifications" "page FacebookNotifications" "category qtn_home_events_settings_title"; do
    read -r kind target <<<"$shown"
    picture=$work/$target.png
    panel "render-$target" "$kind" "$target" --render "$picture" || continue
    [[ $(head -c 8 "$picture" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] \
        || fail "controlpanel $shown wrote no PNG"
    ! grep -q 'left out' "$work/render-$target.err" || { cat "$work/render-$target.err" >&2; fail "$shown left something out"; }
done

echo "== control panel: a click on the Twitter page reaches the store"
# libaccounts-glib waits for a session bus it cannot have.
twitter_id=$(dbus-run-session -- ag-tool list-accounts 2>/dev/null | awk '$2 == "twitter" { print $1 }')
quiet mention-on dbus-run-session -- ag-tool update-account "$twitter_id" bool:tw-notif-mention=1
# Without --render the page stays open; with it, the program ends after the click.
if panel click page TwitterNotifications --click tw-notif-mention --render "$work/click.png"; then
    grep -qxF "clicked tw-notif-mention: on -> off" "$work/click.out" \
        || fail "the click printed: $(cat "$work/click.out")"
    stored=$(dbus-run-session -- ag-tool get-account "$twitter_id" bool:tw-notif-mention 2>/dev/null)
    [[ $stored == "tw-notif-mention = 0" ]] || fail "after the click the store has '$stored'"
fi

echo "== control panel: a plug-in built against find_package(Dcp)"
cmake_build applet Dcp MTouch
outside=$(find "$work/applet" -name liboutsideapplet.so -type f | head -n1)
[[ -n $outside ]] || { fail "liboutsideapplet.so was not built"; exit 1; }
mkdir -p "$work/outside-entries"
cp "$here/applet/outside.desktop" "$work/outside-entries/"
# Later assignments win: the outside plug-in's directories come first.
panel_env+=(DCP_APPLET_PATH="$(dirname "$outside"):$prefix/$APPLETS_DIR"
            DCP_ENTRY_PATH="$work/outside-entries:$prefix/$ENTRIES_DIR")
if panel outside category qtn_outside_category --click OutsideApplet --render "$work/outside.png"; then
    grep -qxF "clicked OutsideApplet: off -> on" "$work/outside.out" \
        || fail "the outside plug-in's switch: $(cat "$work/outside.out" "$work/outside.err")"
fi

echo "== RUNPATHs of everything installed"
# Each entry of every installed program's, library's and plug-in's RUNPATH is
# relative to the file ($ORIGIN) and names a folder of the prefix that holds
# libraries; the file loads every library it needs without LD_LIBRARY_PATH,
# ours from the prefix. Then the same once the prefix is moved elsewhere.
mapfile -t elf_files < <(find "$prefix" -type f -exec sh -c \
    'for f; do [ "$(head -c 4 "$f" | od -An -c | tr -d " ")" = "177ELF" ] && echo "$f"; done' sh {} +)
((${#elf_files[@]} > 20)) || fail "only ${#elf_files[@]} ELF files installed"
# The libraries of ours file $1 loads, by name.
ours=$(IFS='|'; echo "${libraries[*]}")
our_needs() {
    objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }' | sed -nE "s/^lib($ours)\.so\..*$/\1/p"
}
check_runpaths() {
    local root=$1 file relative runpath entry folder needs
    for relative in "${elf_files[@]#"$prefix/"}"; do
        file=$root/$relative
        runpath=$(objdump -p "$file" | awk '$1 == "RPATH" || $1 == "RUNPATH" { print $2 }')
        mapfile -t needs < <(our_needs "$file")
        if ((${#needs[@]})) && [[ -z $runpath ]]; then
            fail "$relative loads libraries of ours and has no RUNPATH"
        fi
        IFS=: read -ra entries <<<"$runpath"
        for entry in "${entries[@]}"; do
            if [[ $entry != '$ORIGIN' && $entry != '$ORIGIN/'* ]]; then
                fail "$relative: RUNPATH entry $entry is not relative to the file"
                continue
            fi
            folder=$(dirname "$file")${entry#'$ORIGIN'}
            folder=$(realpath -ms "$folder")
            [[ $folder == "$root"/* && -d $folder ]] || fail "$relative: RUNPATH entry $entry names no folder of the prefix"
        done
        local saved_libdir=$libdir saved_platformdir=$platformdir
        libdir=$root/$INSTALL_LIBDIR platformdir=$root/$INSTALL_LIBDIR/sociallink
        check_resolved "$relative" "$(installed_deps "$file")" "${needs[@]}"
        libdir=$saved_libdir platformdir=$saved_platformdir
    done
}
check_runpaths "$prefix"
echo "${#elf_files[@]} installed ELF files checked"
moved=$work/moved/elsewhere
mkdir -p "$(dirname "$moved")"
mv "$prefix" "$moved"
check_runpaths "$moved"
mv "$moved" "$prefix"
echo "and again with the prefix moved"

echo "== the binary directory"
# The control panel and the helpers are the package's own programs, not commands.
bin_programs=$(ls "$prefix/$INSTALL_BINDIR")
[[ $bin_programs == socialctl ]] || fail "the binary directory holds $(echo $bin_programs), not socialctl alone"

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install checks passed"
