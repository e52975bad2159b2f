#!/usr/bin/env bash
# Cross-builds the libraries the Windows programs need, from the Debian source packages of the
# versions the Linux build links against, into DIR/prefix:
#
#   windows/build_dependencies.sh DIR
#
# zlib and libpng are linked into the programs; SDL2, AdPlug and libbinio are DLLs beside them.
# Each library is built once: a later run skips those whose stamp names the same source tree, so
# that a build folder kept between runs (CI's cache) costs nothing here.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$(realpath -m "$1")
sources=$dir/sources prefix=$dir/prefix work=$dir/dependencies
mkdir -p "$prefix" "$work"
tools/fetch_debian_sources.sh "$sources" libsdl2-dev libpng-dev zlib1g-dev libadplug-dev \
    libbinio-dev

toolchain=$PWD/windows/mingw-w64-x86_64.cmake
jobs=$(nproc)
tree() { compgen -G "$sources/$1-[0-9]*/" | head -n 1; }

# built NAME SOURCE: whether NAME was built from SOURCE already.
built() { [ "$(cat "$work/$1.done" 2>/dev/null)" = "$2" ]; }
done_with() { echo "$2" >"$work/$1.done"; }

cmake_build() {
    local name=$1 source=$2; shift 2
    cmake -S "$source" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DINTRO_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/$name.log"
    cmake --build "$work/$name" --parallel "$jobs" >>"$work/$name.log"
    cmake --install "$work/$name" >>"$work/$name.log"
}

started=$SECONDS
zlib=$(tree zlib)
if ! built zlib "$zlib"; then
    echo "Building zlib for Windows"
    # zlib's own configure and makefile: the static library alone.
    rm -rf "$work/zlib" && cp -r "$zlib" "$work/zlib"
    (cd "$work/zlib" &&
        CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix ./configure --static \
            --prefix="$prefix" &&
        make -j"$jobs" libz.a && make install) >"$work/zlib.log" 2>&1
    done_with zlib "$zlib"
fi

libpng=$(tree libpng1.6)
if ! built libpng "$libpng"; then
    echo "Building libpng for Windows"
    cmake_build libpng "$libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include"
    done_with libpng "$libpng"
fi

sdl=$(tree libsdl2)
if ! built sdl "$sdl"; then
    echo "Building SDL2 for Windows"
    cmake_build sdl "$sdl" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
    done_with sdl "$sdl"
fi

adplug=$(tree adplug) binio=$(tree libbinio)
if ! built player "$adplug $binio"; then
    echo "Building AdPlug and libbinio for Windows"
    cmake_build player windows/player_libraries -DADPLUG_SOURCE="$adplug" -DBINIO_SOURCE="$binio"
    done_with player "$adplug $binio"
fi
# Each library's licence, and the Debian source packages the libraries were built from (for the
# LGPL's offer of the source), for the zip.
licenses=$prefix/share/licenses
mkdir -p "$licenses"
cp "$zlib/LICENSE" "$licenses/zlib.txt"
cp "$libpng/LICENSE" "$licenses/libpng.txt"
cp "$sdl/LICENSE.txt" "$licenses/SDL2.txt"
cp "$adplug/COPYING" "$licenses/AdPlug.txt"
cp "$binio/COPYING" "$licenses/libbinio.txt"
(cd "$sources" && ls -- *.dsc | sed 's/\.dsc$//; s/_/ /') >"$prefix/share/debian-sources.txt"
echo "The Windows libraries are in $prefix ($((SECONDS - started)) s)"
