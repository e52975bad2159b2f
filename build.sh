#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine: installs the Debian packages the build needs when
# they are missing, configures, builds, then runs the intro or every test. Each command installs
# and builds only what it needs.
#
#   ./build.sh run [OPTION...]
#                      build the intro and the capture tool in build-run and run the intro,
#                      with those options (Escape ends it)
#   ./build.sh web     build the web page: a static site in build-web/site
#   ./build.sh windows cross-build the Windows programs (64-bit, mingw-w64) and their zip:
#                      build-windows/tornpaper-VERSION-windows-x64.zip
#   ./build.sh test    build and run every test (the web page's in Chromium, Firefox and
#                      WebKit), then again under AddressSanitizer and
#                      UndefinedBehaviorSanitizer, and the tests of the desktop's threads
#                      (label threads) under ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")"

# What the program needs to be built; what the tests, the benchmarks and the package check add;
# what the web page needs.
program_packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libadplug-dev
                  libpng-dev libx11-dev)
test_packages=(libgtest-dev libbenchmark-dev libxtst-dev libxdamage-dev libxfixes-dev xvfb xauth
               xdotool x11-utils x11-xkb-utils openbox sox ffmpeg valgrind desktop-file-utils
               man-db lintian
               appstream
               # MPFR: the oracle the sine and cosine are tested against
               libmpfr-dev
               # the fault tests' stand-in for a display that never answers
               python3
               # the check that the C++ files are formatted as .clang-format says, and the
               # shell scripts' lint
               clang-format shellcheck
               # Mesa's software OpenGL, on which the tests run the GPU display path
               libgl1-mesa-dri libglx-mesa0
               # a Wayland compositor without a screen, its screenshots and its keys, for the
               # window on Wayland
               sway grim wtype
               # the check that two builds of the package are the same bytes: a clock of
               # another time, and what tells where they differ
               faketime diffoscope-minimal)
# terser (node-terser) writes the site's scripts as they ship.
web_packages=(emscripten node-terser)
# The browsers that the page's tests run it in, and what drives them: chromedriver and
# WebKitWebDriver through python3-selenium, Firefox through puppeteer-core (npm, from the lock
# file in tests/web), each with a PulseAudio server of its own to play into.
web_test_packages=(chromium chromium-driver python3-selenium firefox-esr webkit2gtk-driver
                   libwebkit2gtk-4.1-0 pulseaudio)
# The Windows build (mingw-w64 with the posix threads model, for std::thread), zip for its zip,
# and its tests under Wine.
windows_packages=(g++-mingw-w64-x86-64-posix zip)
wine_packages=(wine64)

# npm comes with Debian's nodejs as a package of its own; a machine whose nodejs brings its own
# npm already has it.
install_npm() {
    command -v npm >/dev/null || install_missing_packages npm
}

# install_missing_packages PACKAGE...
install_missing_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    # Another apt-get (a second build, the machine's own updates) may hold the package lock:
    # wait for it rather than fail.
    local wait_for_lock=(-o DPkg::Lock::Timeout=900)
    "${sudo[@]}" apt-get "${wait_for_lock[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y -qq "${missing[@]}"
}

build() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DINTRO_BUILD_TESTS=ON -DINTRO_BUILD_BENCHMARKS=ON "$@" >&2
    cmake --build "$dir" --parallel
}

# Each command builds in a folder of its own, so that none undoes another's configuration:
#   build-run      run: the program and the capture tool, no tests, no benchmarks; also the
#                  asset compilers and icon tools that the web and Windows cross-builds run
#   build-web      web: the page, a static site in build-web/site
#   build-windows  windows: the Windows libraries (prefix/), programs (programs/) and zip
#   build          test: everything with the tests and benchmarks, then build-sanitize and
#                  build-tsan for the sanitizers
# build_program TARGET...: those targets of build-run.
build_program() {
    cmake -S . -B build-run -G Ninja -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCHMARKS=OFF >&2
    cmake --build build-run --parallel --target "$@"
}

# The web page, cross-built with Debian's emscripten. Its JavaScript optimiser needs Debian's
# node modules, and its wrapper must run Debian's python3 whatever python3 comes first on PATH.
# The asset compilers and the icon come from build-run.
build_site() {
    build_program asset_compilers intro_icon recompress_png
    (
        export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
        emcmake cmake -S . -B build-web -G Ninja \
            -DINTRO_HOST_BUILD="$PWD/build-run" >&2
        cmake --build build-web --parallel
    )
}

# The Windows programs and their zip in build-windows, cross-built with the asset compilers and
# icon tools of build-run. The libraries are built once from Debian's sources and kept in
# build-windows (see windows/build_dependencies.sh).
build_windows() {
    build_program asset_compilers icon_tools
    windows/build_dependencies.sh build-windows
    cmake -S . -B build-windows/programs -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/windows/mingw-w64-x86_64.cmake" \
        -DINTRO_WINDOWS_PREFIX="$PWD/build-windows/prefix" -DINTRO_HOST_BUILD="$PWD/build-run" \
        >&2
    cmake --build build-windows/programs --parallel
}

# The zip that build_windows made: the path its configuration gives it, not whatever other zip
# (of an older version) lies beside it.
windows_zip() {
    realpath "$(sed -n 's/^INTRO_WINDOWS_ZIP:FILEPATH=//p' build-windows/programs/CMakeCache.txt)"
}

# The programs that the tests labelled threads run, built under ThreadSanitizer.
build_thread_sanitized() {
    cmake -S . -B build-tsan -G Ninja -DINTRO_THREAD_SANITIZE=ON -DINTRO_BUILD_TESTS=ON \
        >&2
    cmake --build build-tsan --parallel --target tornpaper tornpaper-capture frame_mailbox_tests \
        window_probe keyboard_probe screenshot_probe sound_probe
}

# Runs ctest on a sanitized build (its folder first). Every report of AddressSanitizer,
# LeakSanitizer and ThreadSanitizer goes to a file of its own, and any such file fails the run:
# a test that expects its program to fail (bad input, no display) would otherwise pass with a
# leak on that very path. UndefinedBehaviorSanitizer writes to standard error whatever it is
# told, so it aborts the program instead, and the tests that expect a failure expect the
# program's own exit status.
sanitized_ctest() {
    local dir=$1; shift
    local reports=$PWD/$dir/sanitizer-reports status=0
    rm -rf "$reports"
    mkdir -p "$reports"
    ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:log_path=$reports/asan \
    LSAN_OPTIONS=print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:abort_on_error=1 \
    TSAN_OPTIONS=log_path=$reports/tsan \
        ctest --test-dir "$dir" "$@" || status=$?
    if [ -n "$(ls -A "$reports")" ]; then
        for report in "$reports"/*; do
            echo "--- sanitizer report $(basename "$report"):" >&2
            cat "$report" >&2
        done
        echo "FAILED: the sanitizers reported errors (reports in $reports)" >&2
        return 1
    fi
    return "$status"
}

case "${1:-}" in
    run)
        shift
        # What the installing and the build print goes to standard error: standard output
        # is the program's own.
        {
            install_missing_packages "${program_packages[@]}"
            build_program tornpaper tornpaper-capture
        } >&2
        exec ./build-run/platform/sdl/tornpaper "$@"
        ;;
    web)
        install_missing_packages "${program_packages[@]}" "${web_packages[@]}"
        build_site
        echo "The site is in build-web/site (its build environment: $(tools/record_build_environment.sh build-web/site)); try it with:"
        echo "  python3 -m http.server --bind 127.0.0.1 --directory build-web/site 8000"
        ;;
    windows)
        install_missing_packages "${program_packages[@]}" "${windows_packages[@]}"
        build_windows
        zip=$(windows_zip)
        echo "The Windows zip: $zip (its build environment: $(tools/record_build_environment.sh "$zip"))"
        ;;
    test)
        install_missing_packages "${program_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" \
            "${web_test_packages[@]}" "${windows_packages[@]}" "${wine_packages[@]}"
        install_npm
        build build -DINTRO_WEB_SITE_DIR="$PWD/build-web/site" \
            -DINTRO_WINDOWS_BUILD="$PWD/build-windows"
        build_site
        build_windows
        ctest --test-dir build --output-on-failure --parallel "$(nproc)"
        build build-sanitize -DINTRO_SANITIZE=ON -DINTRO_BUILD_BENCHMARKS=OFF
        sanitized_ctest build-sanitize --output-on-failure --parallel "$(nproc)"
        build_thread_sanitized
        sanitized_ctest build-tsan -L threads --output-on-failure --parallel "$(nproc)"
        ;;
    *)
        echo "usage: $0 run|web|windows|test" >&2
        exit 2
        ;;
esac
