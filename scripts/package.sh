#!/usr/bin/env bash
# Builds the Debian packages (debian/) and checks them with lintian.
#
#   scripts/package.sh [--committed] [--check] [--keep]
#
# Installs what packaging needs from Debian's archive (apt-get: dpkg-dev,
# debhelper, lintian, fakeroot and the build dependencies debian/control
# names), copies the source into a private folder (the files git knows of and
# the new ones it does not ignore, as the work tree has them; with
# --committed, the last commit instead), runs `dpkg-buildpackage -us -uc -b`
# there and leaves the .deb files, the .changes and .buildinfo files and the
# build's log in $OUTPUT (default: build-deb/ in the source tree, which git
# ignores), the debug symbols' packages in $OUTPUT/dbgsym. Nothing is built in
# the work tree.
#
# The test suite needs private buses and takes minutes: it is left out
# (DEB_BUILD_OPTIONS=nocheck and the nocheck build profile) unless --check is
# given. --keep keeps the build folder ($OUTPUT/work).
#
# Then lintian on the .changes; the script fails on any error lintian reports.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
committed=0 check=0 keep=0
for arg in "$@"; do
    case $arg in
    --committed) committed=1 ;;
    --check) check=1 ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    *) echo "package.sh: unknown argument $arg (see --help)" >&2; exit 2 ;;
    esac
done
output=${OUTPUT:-$here/build-deb}
mkdir -p "$output"
output=$(cd "$output" && pwd)

# Each stage says what it does, and when the next begins, how long it took.
started=$SECONDS stage_name= stage_started=$SECONDS
stage() {
    [[ -n $stage_name ]] && echo "   ($((SECONDS - stage_started)) s)"
    stage_name=$1 stage_started=$SECONDS
    [[ -n $stage_name ]] && echo "== $stage_name"
    return 0
}

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

profiles=()
if ((check)); then
    build_options="parallel=2"
else
    build_options="nocheck parallel=2"
    profiles=(-Pnocheck)
fi

stage "packaging tools"
tools=(dpkg-dev debhelper lintian fakeroot git)
missing=()
for package in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "package.sh: installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

stage "a clean copy of the source"
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
source=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Source)
work=$output/work
rm -rf "$work"
tree=$work/$source-$version
mkdir -p "$tree"
if ((committed)); then
    git -C "$here" archive --format=tar HEAD | tar -x -C "$tree"
else
    # Tracked and new files, as they are now; files being moved away are gone.
    (cd "$here" && git ls-files -z --cached --others --exclude-standard \
        | while IFS= read -r -d '' file; do [[ -e $file || -L $file ]] && printf '%s\0' "$file"; done \
        | tar --null -T - -cf -) | tar -x -C "$tree"
fi
# Whatever the work tree has lying around never reaches the package.
rm -rf "$tree"/build "$tree"/build-*

stage "build dependencies (debian/control)"
# apt-get resolves Build-Depends and Build-Depends-Indep, minus what the
# build profile leaves out, and installs only what is missing.
"${sudo[@]}" apt-get build-dep -y -qq "${profiles[@]}" "$tree" >"$work/build-dep.log" 2>&1 \
    || { cat "$work/build-dep.log" >&2; exit 1; }

stage "dpkg-buildpackage -us -uc -b (DEB_BUILD_OPTIONS=$build_options${profiles:+, profile nocheck})"
(cd "$tree" && DEB_BUILD_OPTIONS=$build_options dpkg-buildpackage -us -uc -b "${profiles[@]}") \
    >"$work/dpkg-buildpackage.log" 2>&1 || { tail -n 80 "$work/dpkg-buildpackage.log" >&2;
                                             echo "package.sh: the build failed; log: $work/dpkg-buildpackage.log" >&2;
                                             exit 1; }
# The compiler's warnings, if any, are worth seeing.
grep -E '(^|: )warning:' "$work/dpkg-buildpackage.log" | grep -v '^dpkg-' | sort -u | head -n 40 || true

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
changes=${source}_${version}_${arch}.changes
rm -rf "$output"/*.deb "$output"/dbgsym "$output"/*.changes "$output"/*.buildinfo
for file in $(awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files { print $5 }' "$work/$changes") \
            "$changes"; do
    mv "$work/$file" "$output/"
done
cp "$work/dpkg-buildpackage.log" "$output/"
((keep)) || rm -rf "$work"

stage "lintian"
# Errors fail the script; warnings and the rest are listed.
status=0
lintian --fail-on error --display-info "$output/$changes" >"$output/lintian.txt" 2>&1 || status=$?
grep -v '^running with root privileges' "$output/lintian.txt" || true
echo "lintian: $(grep -c '^E: ' "$output/lintian.txt" || true) errors, $(grep -c '^W: ' "$output/lintian.txt" || true)" \
     "warnings, $(grep -c '^I: ' "$output/lintian.txt" || true) notes (in $output/lintian.txt)"

# The debug symbols apart, so that $output/*.deb is what a system installs.
mkdir -p "$output/dbgsym"
mv "$output"/*-dbgsym_*.deb "$output/dbgsym/" 2>/dev/null || true

stage "the packages"
(cd "$output" && for deb in *.deb; do
    printf '%-42s %6sK  %s\n' "$deb" "$(du -k "$deb" | cut -f1)" "$(dpkg-deb -f "$deb" Description | head -n1)"
done)
stage ""
echo "packages in $output ($((SECONDS - started)) s in all)"
exit $status
