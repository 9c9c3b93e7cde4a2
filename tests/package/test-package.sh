#!/usr/bin/env bash
# The Debian package as a user gets it: tools/make-package.sh builds it from the Release build
# (reusing what is built), dpkg-deb shows every promised file and the dependencies, the package is
# unpacked into a scratch root (dpkg -x, nothing touches the system) and the demo is played
# through each unpacked plug-in format, then lintian checks it: any error or hardening tag fails
# the test.
#
# Usage: test-package.sh SOURCE_DIR BUILD_DIR VERSION      Exit 77 (skipped) where dpkg is missing.
set -euo pipefail

sourceDir=$1
buildDir=$2
version=$3

command -v dpkg-deb > /dev/null || { echo "not a Debian system: no dpkg-deb"; exit 77; }
command -v lintian > /dev/null || { echo "lintian is not installed (tools/install-dependencies.sh installs it)"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

"$sourceDir/tools/make-package.sh" "$buildDir" "$scratch" > "$scratch/make-package.log" 2>&1 \
    || { cat "$scratch/make-package.log"; echo "FAILED: tools/make-package.sh"; exit 1; }

package="$scratch/corvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { ls "$scratch"; echo "FAILED: no $(basename "$package")"; exit 1; }

# Every file the package promises.
contents=$(dpkg-deb -c "$package" | awk '{ print $NF }')
for path in \
    usr/lib/vst3/Corvane.vst3/Contents/x86_64-linux/Corvane.so \
    usr/lib/vst/Corvane.so \
    usr/lib/lv2/Corvane.lv2/manifest.ttl \
    usr/lib/lv2/Corvane.lv2/libCorvane.so \
    usr/bin/corvane \
    usr/bin/corvane-render \
    usr/share/applications/corvane.desktop \
    usr/share/icons/hicolor/48x48/apps/corvane.png \
    usr/share/icons/hicolor/128x128/apps/corvane.png \
    usr/share/icons/hicolor/256x256/apps/corvane.png \
    usr/share/man/man1/corvane-render.1.gz \
    usr/share/doc/corvane/copyright; do
    grep -qx "\./$path" <<< "$contents" || fail "the package lacks /$path"
done

# The dependencies computed from the binaries, and those the framework opens itself. The output
# is kept whole first: a grep -q reading a pipe could cut dpkg-deb short.
information=$(dpkg-deb -I "$package")
depends=$(sed -n 's/^ Depends: //p' <<< "$information")
for dependency in libc6 libstdc++6 libfreetype6 libasound2 libx11-6 libxext6; do
    grep -q "\b$dependency\b" <<< "$depends" || fail "Depends lacks $dependency: $depends"
done
grep -qx " Version: $version" <<< "$information" || fail "the package's version is not $version"
grep -qx " Package: corvane" <<< "$information" || fail "the package is not named corvane"

root="$scratch/root"
dpkg -x "$package" "$root"

# A PNG's width and height are the two big-endian words after its signature and chunk header.
for size in 48 128 256; do
    dimensions=$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x$size/apps/corvane.png" \
        | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$dimensions" = "${size}x$size" ] || fail "the ${size}x$size icon measures $dimensions"
done
grep -q "^Exec=corvane$" "$root/usr/share/applications/corvane.desktop" || fail "the desktop entry does not start corvane"

# The unpacked tool with each unpacked format; its HOME is scratch, so the user's bank is untouched.
render() {
    HOME="$scratch/home" "$root/usr/bin/corvane-render" "$sourceDir/examples/demo.mid" "$scratch/demo.wav" --tail 0.5 "$@"
}
mkdir -p "$scratch/home"
for format in vst3:usr/lib/vst3/Corvane.vst3 vst2:usr/lib/vst/Corvane.so lv2:usr/lib/lv2/Corvane.lv2; do
    plugin="$root/${format#*:}"
    if output=$(render --format "${format%%:*}" --plugin "$plugin" 2>&1); then
        peak=$(sed -n 's/.*peak \(-\?[0-9.]*\) dBFS.*/\1/p' <<< "$output")
        awk -v peak="$peak" 'BEGIN { exit ! (peak != "" && peak > -40) }' || fail "${format%%:*}: the demo is silent: $output"
    else
        fail "${format%%:*}: $output"
    fi
done

# Without --plugin the unpacked tool plays the plug-in unpacked with it, not a build folder's.
output=$(render 2>&1) || fail "render without --plugin: $output"
grep -qx "plug-in $root/usr/lib/vst3/Corvane.vst3" <<< "$output" || fail "without --plugin it did not load the unpacked VST3: $output"

# Every tag shown, the informational and pedantic ones too: the binaries must carry Debian's
# hardening (no hardening-* tag of any level), and no tag may be an error.
lintian -I --pedantic --tag-display-limit 0 "$package" > "$scratch/lintian.log" 2>&1 || true
echo "lintian:"
grep -v "running with root privileges" "$scratch/lintian.log" || echo "(nothing to report)"
if grep -q "^E: " "$scratch/lintian.log"; then
    fail "lintian reports errors"
fi
if grep -q ": hardening-" "$scratch/lintian.log"; then
    fail "lintian finds binaries without Debian's hardening"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$package") installs and plays through VST3, VST2 and LV2"
