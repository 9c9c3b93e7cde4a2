#!/usr/bin/env bash
# The LV2 world's own checker, lv2_validate, on the built bundle: every turtle file of it against
# the vocabularies LV2 publishes for its plug-ins. The checker and the data come from Debian's lv2-dev and sordi,
# unpacked into the build folder rather than installed: an installed lv2-dev would hide from the
# Ardour test how hosts without it see the bundle.
#
# Usage: run-lv2-validate.sh BUNDLE_FOLDER SCRATCH_FOLDER     Exit 77 (skipped) when the packages
# can be neither found in SCRATCH_FOLDER nor downloaded.
set -euo pipefail

bundle=$(realpath "$1")
scratch=$(realpath -m "$2")
packages=(lv2-dev sordi)

mkdir -p "$scratch"
cd "$scratch"

for package in "${packages[@]}"; do
    if ! compgen -G "${package}_*.deb" > /dev/null; then
        apt-get download "$package" > download.log 2>&1 || { cat download.log; echo "cannot download $package"; exit 77; }
    fi
done

root="$scratch/root"
if [ ! -x "$root/usr/bin/sord_validate" ]; then
    rm -rf "$root"
    for package in "${packages[@]}"; do
        dpkg -x "$(compgen -G "${package}_*.deb" | head -n 1)" "$root"
    done
fi

# The packaged script names the installed data; this one reads the unpacked copy.
sed "s|^LV2DIR=.*|LV2DIR=\"$root/usr/lib/lv2\"|" "$root/usr/bin/lv2_validate" > lv2_validate
chmod +x lv2_validate

status=0
output=$(PATH="$root/usr/bin:$PATH" ./lv2_validate "$bundle"/*.ttl 2>&1) || status=$?
echo "$output"

errors=$(grep -c "error:" <<< "$output" || true)
echo "lv2_validate: $errors errors, exit status $status"
[ "$errors" -eq 0 ] && [ "$status" -eq 0 ]
