# Sourced by the install tests. Installs the build tree ($BUILD_DIR) into a
# scratch prefix, $prefix, inside a private temporary directory, $work, that
# is removed at exit. Defines fail (count a failed check, $failures) and quiet
# (run a command with its output in a log, shown only when it fails).
#
# `cmake --install` records what it installed in the build tree; the record of
# the last real install is put back as it was. Tests that source this file
# share the CTest resource lock "install_manifest", so that two never install
# at once.
unset DESTDIR

work=$(mktemp -d "${TMPDIR:-/tmp}/social-install.XXXXXX")

manifest=$BUILD_DIR/install_manifest.txt
[[ -e $manifest ]] && cp -p "$manifest" "$work/manifest.saved"
cleanup() {
    # Nothing the test started in the background may still write there.
    wait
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
config_args=()
[[ -n ${CONFIG:-} ]] && config_args=(--config "$CONFIG")

echo "== cmake --install into $prefix"
quiet install "$CMAKE_COMMAND" --install "$BUILD_DIR" --prefix "$prefix" "${config_args[@]}"
