#!/usr/bin/env bash
# Cross-builds the Windows (x64) plug-ins, standalone app and render tool on Debian 12 with
# MinGW-w64, and packs them into dist/Corvane-<version>-windows-x64.zip. Everything comes from
# Debian's packages: the compilers, zlib, Wine for the tests, and the sources of libpng and
# libjpeg-turbo, which Debian's framework package links from the system only on Linux.
#
#   tools/build-windows.sh [BUILD_DIR [CMAKE_OPTION...]]      (default: build-windows)
#
# The cross-built image codecs are kept under BUILD_DIR/deps and reused while their versions stay.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/apt-packages.sh

buildDir=${1:-build-windows}
shift $(($# > 0 ? 1 : 0))
depsDir="$PWD/$buildDir/deps"
toolchain="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake"
jobs=$(nproc)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

# wine64 only recommends the package that puts `wine` and `wineserver` on the path, and a
# machine set not to install recommendations would be left without them: both are named.
installMissingPackages build-essential cmake ninja-build ccache dpkg-dev zip \
    juce-modules-source fst-dev googletest \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64

# Debian's source archive, beside the binary one the machine already uses.
enableSourcePackages() {
    if grep -rqs "^Types:.*deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | asRoot tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    else
        grep "^deb " /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | asRoot tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
    asRoot apt-get update -qq
}

# Unpacks a source package into the current folder. The archive may not hold the newest
# (security) version yet, so each version apt knows is tried, newest first.
fetchSource() {
    local package=$1 version
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq); do
        if apt-get source -qq "$package=$version" >/dev/null 2>&1; then
            echo "$version"
            return
        fi
    done
    echo "no source of $package could be fetched" >&2
    return 1
}

# A static library only, built with the same toolchain as the plug-ins, installed into the prefix.
crossBuildLibrary() {
    local sourceDir=$1
    shift
    cmake -S "$sourceDir" -B "$sourceDir/build-mingw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$depsDir/prefix" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >/dev/null
    nice cmake --build "$sourceDir/build-mingw" --parallel "$jobs" >/dev/null
    cmake --install "$sourceDir/build-mingw" >/dev/null
}

buildImageCodecs() {
    local stamp="$depsDir/prefix/built-from"
    [ -f "$stamp" ] && return

    enableSourcePackages
    rm -rf "$depsDir"
    mkdir -p "$depsDir/src"
    local pngVersion jpegVersion
    pngVersion=$(cd "$depsDir/src" && fetchSource libpng1.6)
    jpegVersion=$(cd "$depsDir/src" && fetchSource libjpeg-turbo)

    crossBuildLibrary "$(find "$depsDir/src" -maxdepth 1 -type d -name 'libpng1.6-*')" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    # Without nasm, the plain C code paths: the skin's few pictures decode once per editor.
    local jpegSource
    jpegSource=$(find "$depsDir/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*')
    crossBuildLibrary "$jpegSource" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    # The framework's loader includes the library's internals, as Debian's package installs them.
    cp "$jpegSource/jpegint.h" "$depsDir/prefix/include/"

    rm -rf "$depsDir/src"
    echo "libpng1.6 $pngVersion, libjpeg-turbo $jpegVersion" >"$stamp"
}

buildImageCodecs

cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$depsDir/prefix" \
    -DCORVANE_BUILD_BENCHMARKS=OFF "$@"
nice cmake --build "$buildDir" --parallel "$jobs"
cmake --build "$buildDir" --target corvane_windows_zip
