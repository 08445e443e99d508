#!/usr/bin/env bash
# Installs the current build tree into a scratch prefix and uses libtwlink from
# there the way a program outside this project does:
#   - the installed tree holds the library with its SONAME links, the public
#     headers, the CMake package, the pkg-config file and the account data;
#   - the library exports the public classes and nothing else;
#   - consumer/ configures with find_package(TwLink) against the prefix, builds,
#     runs and prints what expected-output.txt says;
#   - the same program builds from `pkg-config --cflags --libs twlink` and
#     prints the same.
# Run by CTest, which passes the build's settings in the environment (see
# CMakeLists.txt beside this file). Everything happens in a private temporary
# directory that is removed at the end.
set -euo pipefail

for var in BUILD_DIR SOURCE_DIR CMAKE_COMMAND CXX PKG_CONFIG INSTALL_LIBDIR \
           INSTALL_INCLUDEDIR ACCOUNTS_DATADIR VERSION SOVERSION; do
    [[ -n "${!var:-}" ]] || { echo "install_test.sh: $var is not set" >&2; exit 2; }
done
unset DESTDIR

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/twlink-install.XXXXXX")

# `cmake --install` records what it installed in the build tree; leave the
# record of the last real install as it was.
manifest=$BUILD_DIR/install_manifest.txt
[[ -e $manifest ]] && cp -p "$manifest" "$work/manifest.saved"
cleanup() {
    if [[ -e $work/manifest.saved ]]; then
        cp -p "$work/manifest.saved" "$manifest"
    else
        rm -f "$manifest"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Runs a command with its output in a log, shown only when it fails.
quiet() {
    local log=$work/$1.log; shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "FAIL: $*" >&2; exit 1; }
}

prefix=$work/prefix
libdir=$prefix/$INSTALL_LIBDIR
config_args=()
[[ -n ${CONFIG:-} ]] && config_args=(--config "$CONFIG")

echo "== cmake --install into $prefix"
quiet install "$CMAKE_COMMAND" --install "$BUILD_DIR" --prefix "$prefix" "${config_args[@]}"

echo "== installed files"
lib=$libdir/libtwlink.so.$VERSION
[[ -f $lib && ! -L $lib ]] || fail "$lib is not a regular file"
[[ $(readlink "$libdir/libtwlink.so.$SOVERSION" 2>/dev/null) == "libtwlink.so.$VERSION" ]] \
    || fail "libtwlink.so.$SOVERSION does not link to libtwlink.so.$VERSION"
[[ $(readlink "$libdir/libtwlink.so" 2>/dev/null) == "libtwlink.so.$SOVERSION" ]] \
    || fail "libtwlink.so does not link to libtwlink.so.$SOVERSION"
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" { print $2 }')
[[ $soname == "libtwlink.so.$SOVERSION" ]] || fail "SONAME is '$soname'"

for header in twlink_export.h twservicetype.h twloginerror.h twplatformaccount.h \
              twplatformfactory.h twplatformfeeds.h twplatformnotifications.h \
              twplatformui.h twaccountmeego.h twfactorymeego.h twfeedsmeego.h \
              twnotificationsmeego.h twuimeego.h positioninghandler.h; do
    [[ -f $prefix/$INSTALL_INCLUDEDIR/twlink/$header ]] || fail "header $header not installed"
done

for xml in "$SOURCE_DIR"/dbus/com.brask.twitter.*.xml "$SOURCE_DIR"/dbus/com.brask.chirpdesk.xml; do
    cmp -s "$xml" "$prefix/share/dbus-1/interfaces/$(basename "$xml")" \
        || fail "bus interface $(basename "$xml") not installed"
done

for file in TwLinkConfig.cmake TwLinkConfigVersion.cmake TwLinkTargets.cmake; do
    [[ -f $libdir/cmake/TwLink/$file ]] || fail "$file not installed"
done
[[ -f $libdir/pkgconfig/twlink.pc ]] || fail "twlink.pc not installed"

# An installed package that names the build or source tree works only on
# this machine, and only until that tree goes away.
if grep -rlF -e "$BUILD_DIR" -e "$SOURCE_DIR" "$libdir/cmake/TwLink" "$libdir/pkgconfig/twlink.pc"; then
    fail "the installed package files above name the build or source tree"
fi

for kind in providers services service_types; do
    for src in "$SOURCE_DIR/data/accounts/$kind"/*; do
        dst=$prefix/$ACCOUNTS_DATADIR/$kind/$(basename "$src")
        cmp -s "$src" "$dst" || fail "$dst missing or differs from the source"
    done
done

echo "== exported symbols"
# The public classes, their vtables and type information, and the meta-objects
# of the two enum namespaces; nothing of the static account-store helper nor
# of the Qt, accounts or sign-on classes the library uses.
public='^(TwPlatform::TwPlatform(Account|Factory|Feeds|Notifications|Ui)|TwMeego::(Tw(Account|Factory|Feeds|Notifications|Ui)Meego|PositioningHandler))(::|$)'
public+='|^(TwServiceType|TwLoginError)::staticMetaObject$'
nm -DC --defined-only "$lib" | cut -d' ' -f3- >"$work/exports"
unexpected=()
while IFS= read -r symbol; do
    base=$symbol
    if [[ $base =~ ^((vtable|VTT|typeinfo|typeinfo\ name)\ for\ |(non-)?virtual\ thunk\ to\ )(.*)$ ]]; then
        base=${BASH_REMATCH[4]}
    fi
    [[ $base =~ $public ]] || unexpected+=("$symbol")
done <"$work/exports"
if ((${#unexpected[@]})); then
    fail "libtwlink exports symbols outside its public classes:"
    printf '    %s\n' "${unexpected[@]}" >&2
fi
echo "$(wc -l <"$work/exports") exported symbols checked"

run_consumer() {
    local name=$1 exe=$2
    LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$exe" >"$work/$name.out" \
        || fail "$name exited with $?"
    if ! diff -u "$here/expected-output.txt" "$work/$name.out" >&2; then
        fail "$name printed something else than expected-output.txt"
    fi
    local resolved
    resolved=$(LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} ldd "$exe" \
               | awk '$1 == "libtwlink.so.'"$SOVERSION"'" { print $3 }')
    [[ $resolved == "$libdir/"* ]] || fail "$name loads libtwlink from '$resolved'"
}

echo "== find_package(TwLink) consumer"
generator_args=()
[[ -n ${CMAKE_GENERATOR:-} ]] && generator_args=(-G "$CMAKE_GENERATOR")
quiet consumer-configure "$CMAKE_COMMAND" -S "$here/consumer" -B "$work/consumer" \
    "${generator_args[@]}" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${CONFIG:+-DCMAKE_BUILD_TYPE="$CONFIG"}
found=$(sed -n 's/^TwLink_DIR:PATH=//p' "$work/consumer/CMakeCache.txt")
[[ $found == "$libdir/cmake/TwLink" ]] || fail "find_package(TwLink) found '$found'"
quiet consumer-build "$CMAKE_COMMAND" --build "$work/consumer" "${config_args[@]}"
exe=$(find "$work/consumer" -name twlink-consumer -type f -perm -u+x | head -n1)
[[ -n $exe ]] || { fail "twlink-consumer was not built"; exit 1; }
run_consumer cmake-consumer "$exe"

echo "== pkg-config consumer"
export PKG_CONFIG_PATH=$libdir/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
pc_version=$("$PKG_CONFIG" --modversion twlink)
[[ $pc_version == "$VERSION" ]] || fail "pkg-config reports twlink $pc_version"
flags=$("$PKG_CONFIG" --cflags --libs twlink)
echo "pkg-config --cflags --libs twlink: $flags"
# Qt is built with reduce_relocations and wants -fPIC from every user; its
# pkg-config files do not say so.
# shellcheck disable=SC2086
quiet pkgconfig-build "$CXX" -std=c++17 -fPIC "$here/consumer/main.cpp" -o "$work/pc-consumer" $flags
run_consumer pkgconfig-consumer "$work/pc-consumer"

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install checks passed"
