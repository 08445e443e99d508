#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run.
# Idempotent: does nothing when everything is there.
set -euo pipefail

packages=(
    # build
    g++ make cmake pkg-config
    # Qt 5: Core, DBus, Xml, Gui, Widgets, Test (+ moc)
    qtbase5-dev qtbase5-dev-tools
    # lrelease, for the translation catalogues
    qttools5-dev qttools5-dev-tools
    # a font, so pages render text without a display
    fonts-dejavu-core
    # the account store, and ag-tool to change it from another process
    libaccounts-qt5-dev libaccounts-glib-tools
    # the sign-on daemon and its client library
    libsignon-qt5-dev signond signon-plugins-dev
    # Debian's OAuth plugin for signond, for end-to-end sign-in tests
    signon-plugin-oauth2
    # private buses for the tests and the sandbox
    dbus-daemon dbus-bin
    # gdbus, a second bus client the tests and the demo call with
    libglib2.0-bin
    # GIO, for socialctl's session-bus check through the account store's own connection
    libglib2.0-dev
    # SQLite, for tests that reach into the account store's database
    libsqlite3-dev
    # sqlite3, the demo's second process that holds the store's write lock
    sqlite3
    # EXIF, for the picture metadata reader
    libexif-dev
    # the API reference (docs/)
    doxygen
    # the fuzz targets (scripts/fuzz.sh): clang, libFuzzer and clang's sanitizer runtimes;
    # scripts/sanitize.sh uses gcc's (libasan, libubsan: with g++)
    clang libclang-rt-14-dev
    # the manual pages, from the programs' help (data/man/)
    help2man
    # the tests that read the manual pages and use socialctl's bash completion
    man-db bash-completion
    # the accessibility tests and the demo's screen-reader step: an X server, the accessibility bus,
    # an AT-SPI client and X key events (the xcb platform plug-in comes with Qt's GUI library)
    xvfb x11-utils at-spi2-core python3-pyatspi xdotool
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
