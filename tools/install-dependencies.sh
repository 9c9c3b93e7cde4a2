#!/usr/bin/env bash
# Installs everything Corvane needs to build, test and run on Debian 12, from Debian's packages.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/apt-packages.sh

packages=(
    build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
    juce-modules-source fst-dev
    googletest libgtest-dev libbenchmark-dev libstk-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libxtst-dev
    libgtk-3-dev
    xvfb xauth fonts-dejavu-core python3
    dpkg-dev lintian   # tools/make-package.sh (dpkg-shlibdeps) and the package test (lintian)
    locales            # the locale sources localedef builds de_DE and fr_FR from, for the locale test
)

# The host the real-host test drives, and the JACK server the standalone app's test runs: installed
# as a user installs them, without their recommendations (the JACK server's is a desktop program).
hostPackages=(ardour jackd2)

mapfile -t missing < <(missingOf "${packages[@]}")
mapfile -t missingHost < <(missingOf "${hostPackages[@]}")

# The framework's sources recommend the LV2 core data (lv2-dev), which a user's system rarely has;
# pulling it in would hide from the tests how hosts without it see the LV2 build. The trailing
# minus keeps it out of the install; a copy installed on purpose stays.
excluded=()
[ -n "$(missingOf lv2-dev)" ] && excluded=(lv2-dev-)

if [ ${#missing[@]} -gt 0 ] || [ ${#missingHost[@]} -gt 0 ]; then
    asRoot apt-get update -qq
    if [ ${#missing[@]} -gt 0 ]; then
        asRoot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" "${excluded[@]}"
    fi
    if [ ${#missingHost[@]} -gt 0 ]; then
        # The JACK server's package asks whether to raise the real-time limits of the audio group;
        # answered no beforehand, it installs without a question and changes no system limits.
        echo "jackd2 jackd/tweak_rt_limits boolean false" | asRoot debconf-set-selections
        asRoot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missingHost[@]}" "${excluded[@]}"
    fi
fi
