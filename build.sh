#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine: installs the Debian packages the build needs when
# they are missing, configures, builds, then runs the intro or every test.
#
#   ./build.sh run     build and run the intro (Escape ends it)
#   ./build.sh test    build and run every test, then again under AddressSanitizer and
#                      UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libadplug-dev libpng-dev
          libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils sox ffmpeg)

install_missing_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel
}

case "${1:-}" in
    run)
        install_missing_packages
        build build
        exec ./build/intro
        ;;
    test)
        install_missing_packages
        build build
        ctest --test-dir build --output-on-failure --parallel "$(nproc)"
        build build-sanitize -DINTRO_SANITIZE=ON -DINTRO_BUILD_BENCHMARKS=OFF
        ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
