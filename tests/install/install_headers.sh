#!/usr/bin/env bash
# Every public header that libtwlink, libfblink and libsocialkit install
# compiles on its own, as a program outside this project would include it:
# after installing the build into a scratch prefix (scratch_prefix.sh), each
# header, the CamelCase forwarding headers too, is the only thing a
# translation unit includes (twice, so that a missing include guard shows),
# compiled with nothing on the include path but Qt's directories and the
# library's installed include directory.
#
# The libraries' public headers need nothing beyond Qt: a header that reaches
# libaccounts-qt or libsignon-qt fails, whether it is not found or found
# through a directory the compiler searches anyway (the dependency list of
# each translation unit is checked).
#
# Run by CTest, which passes the build's settings in the environment (see
# CMakeLists.txt beside this file).
set -euo pipefail

for var in BUILD_DIR CMAKE_COMMAND CXX PKG_CONFIG INSTALL_INCLUDEDIR; do
    [[ -n "${!var:-}" ]] || { echo "install_headers.sh: $var is not set" >&2; exit 2; }
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scratch_prefix.sh
source "$here/scratch_prefix.sh"

libraries=(twlink fblink socialkit)
# Qt's directories, all the modules the libraries build with, and nothing else.
qt_flags=$("$PKG_CONFIG" --cflags Qt5Core Qt5DBus Qt5Xml Qt5Gui Qt5Widgets)
# The account store's and the sign-on daemon's client headers.
forbidden='(^|/)(accounts-qt5|signon-qt5|Accounts|SignOn)/'

# Compiles the translation unit for header $2 of library $1; its output and
# dependency list go beside it, and a file named .failed records a failure.
compile() {
    local library=$1 header=$2
    local unit=$work/units/$library/$header
    mkdir -p "$(dirname "$unit")"
    printf '#include <%s>\n#include <%s>\n' "$header" "$header" >"$unit.cpp"
    # Qt is built with reduce_relocations and wants -fPIC from every user.
    # shellcheck disable=SC2086
    if ! "$CXX" -std=c++17 -fPIC -fsyntax-only -Wall -Wextra \
            -I"$prefix/$INSTALL_INCLUDEDIR/$library" $qt_flags \
            -MD -MF "$unit.d" -MT unit "$unit.cpp" >"$unit.log" 2>&1; then
        touch "$unit.failed"
    elif grep -qE "$forbidden" "$unit.d"; then
        { echo "it reaches:"; tr ' ' '\n' <"$unit.d" | grep -E "$forbidden"; } >>"$unit.log"
        touch "$unit.failed"
    fi
}

parallel=$(nproc 2>/dev/null || echo 2)
count=0
for library in "${libraries[@]}"; do
    includedir=$prefix/$INSTALL_INCLUDEDIR/$library
    [[ -d $includedir ]] || { fail "$library installs no headers in $INSTALL_INCLUDEDIR/$library"; continue; }
    for path in "$includedir"/*; do
        compile "$library" "$(basename "$path")" &
        count=$((count + 1))
        while (($(jobs -rp | wc -l) >= parallel)); do
            wait -n || true
        done
    done
done
wait

for library in "${libraries[@]}"; do
    echo "== $library"
    for path in "$prefix/$INSTALL_INCLUDEDIR/$library"/*; do
        header=$(basename "$path")
        unit=$work/units/$library/$header
        if [[ -e $unit.failed ]]; then
            fail "<$header> does not compile on its own with Qt's and the installed include directories only:"
            sed 's/^/    /' "$unit.log" | head -n 40 >&2
        else
            echo "ok <$header>"
        fi
    done
done

if ((failures)); then
    echo "$failures of $count installed headers failed" >&2
    exit 1
fi
echo "all $count installed headers compile on their own"
