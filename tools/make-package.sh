#!/usr/bin/env bash
# Builds the Debian package corvane_<version>_<architecture>.deb from the Release build: installs
# the build under /usr into a staging root (cmake/Packaging.cmake says what goes where), strips the
# binaries as Debian's helpers do, computes the dependencies from the binaries with dpkg-shlibdeps
# and packs the root with dpkg-deb. A build already made is reused; only what is missing is built.
#
# Usage: tools/make-package.sh [BUILD_DIR [OUTPUT_DIR]]   (defaults: the checkout's build folder,
# and the build folder; folders given are taken from where the script is called)
# Install the result with: sudo apt install ./build/corvane_1.0.0_amd64.deb
set -euo pipefail

fail() { echo "make-package.sh: $*" >&2; exit 1; }

buildDir=${1:+$(realpath -m "$1")}
outputDir=${2:+$(realpath -m "$2")}
checkout=$(realpath "$(dirname "$0")/..")
cd "$checkout"
buildDir=$(realpath -m "${buildDir:-${CORVANE_BUILD_DIR:-build}}")
outputDir=${outputDir:-$buildDir}

[ "$buildDir" != "$checkout" ] || fail "the build folder must not be the checkout itself"

for tool in dpkg-deb dpkg-shlibdeps strip; do
    command -v "$tool" > /dev/null || fail "$tool is missing (tools/install-dependencies.sh installs it)"
done

# A folder already configured keeps its generator, whichever it is: naming one for it again would
# make CMake refuse. Only a new folder is configured, with Ninja.
[ -f "$buildDir/CMakeCache.txt" ] || cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cacheValue() { sed -n "s/^$1:[A-Z]*=//p" "$buildDir/CMakeCache.txt"; }

[ "$(cacheValue CMAKE_BUILD_TYPE)" = Release ] || fail "$buildDir is not a Release build; the package is made from one"
[ -z "$(cacheValue CORVANE_SANITIZER)" ] || fail "$buildDir is a sanitizer build; the package is made from a plain Release build"

cmake --build "$buildDir" --parallel "$(nproc)" \
    --target Corvane_VST3 Corvane_VST Corvane_LV2 Corvane_Standalone corvane-render corvane_package_files

version=$(cacheValue CMAKE_PROJECT_VERSION)
architecture=$(dpkg --print-architecture)
package="$outputDir/corvane_${version}_${architecture}.deb"

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
root="$staging/corvane"

DESTDIR="$root" cmake --install "$buildDir" --prefix /usr > /dev/null

# As dh_strip and dh_fixperms leave a package: no symbol tables or build notes, shared objects
# not executable, everything readable by all and owned by root (dpkg-deb --root-owner-group).
mapfile -t programs < <(find "$root/usr/bin" -type f)
mapfile -t sharedObjects < <(find "$root/usr/lib" -type f -name '*.so')
strip --remove-section=.comment --remove-section=.note "${programs[@]}"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${sharedObjects[@]}"
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "${programs[@]}"

# dpkg-shlibdeps reads the package's control file from debian/ of the folder it runs in.
mkdir -p "$staging/debian" "$root/DEBIAN"
printf 'Source: corvane\n\nPackage: corvane\nArchitecture: any\n' > "$staging/debian/control"
linked=$(cd "$staging" && dpkg-shlibdeps -O -xcorvane "${programs[@]#"$staging/"}" "${sharedObjects[@]#"$staging/"}" \
    | sed -n 's/^shlibs:Depends=//p')
[ -n "$linked" ] || fail "dpkg-shlibdeps found no dependencies"

# The framework opens the X11 libraries itself at run time, so dpkg-shlibdeps cannot see them:
# the window needs libX11 and libXext, and uses the others when they are there.
cat > "$root/DEBIAN/control" <<CONTROL
Package: corvane
Version: $version
Architecture: $architecture
Maintainer: Brindlework <dev@brindlework.org>
Installed-Size: $(du -sk "$root/usr" | cut -f1)
Depends: $linked, libx11-6, libxext6
Recommends: libxcursor1, libxinerama1, libxrandr2, libxrender1, libxss1, fonts-dejavu-core
Section: sound
Priority: optional
Homepage: https://brindlework.org
Description: physical-model brass instrument (VST3, VST, LV2, standalone)
 Corvane is a monophonic brass instrument synthesised by a physical model of
 lips, bore and bell: a trumpet (open, with harmon mute or with cup mute), a
 trombone and a tuba. It is played from an ordinary MIDI keyboard and
 articulates by itself from how it is played: legato glides, bend-ups on
 detached jumps, automatic vibrato and velocity-driven swell.
 .
 This package installs the VST3, VST 2.4 and LV2 plug-ins in the system's
 plug-in folders, the standalone app with its desktop entry, and
 corvane-render, which plays a MIDI file through the plug-in into a WAV file.
CONTROL

(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$outputDir"
dpkg-deb --root-owner-group --build "$root" "$package" > /dev/null
echo "$package"
