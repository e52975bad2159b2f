#!/usr/bin/env bash
# Builds each artifact twice from the last commit, in two fresh clones at different paths, the
# second with another umask, time zone and locale and a clock more than a year behind, and
# compares the two byte for byte:
#
#   tools/check_reproducible.sh [deb] [windows] [site]    (all three when none is named)
#
# Where they differ it prints diffoscope's summary of the difference and exits 1. Each build
# records its build environment (the Debian packages it was built with) beside the artifact,
# so that anyone can rebuild a download in the same environment and compare (README).
# Needs what ./build.sh test installs, and faketime and diffoscope-minimal.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
artifacts=("$@")
[ ${#artifacts[@]} -eq 0 ] && artifacts=(deb windows site)

for tool in faketime diffoscope; do
    command -v "$tool" >/dev/null || {
        echo "$tool is needed (apt-get install faketime diffoscope-minimal)" >&2
        exit 2
    }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=$work/a/tornpaper
second=$work/second/a/longer/path/tornpaper-copy
git clone -q --no-hardlinks "$root" "$first"
git clone -q --no-hardlinks "$root" "$second"
locale=C.UTF-8
locale -a 2>/dev/null | grep -qx 'fr_FR.utf8' && locale=fr_FR.UTF-8

# in_clone CLONE VARIED COMMAND...: runs COMMAND in CLONE, the second time with everything an
# output must not depend on changed. The clock goes back, not ahead: the files' times stay the
# kernel's, and stamps that CMake touches with a clock ahead would be newer than everything, so
# that ninja would never find the build done.
in_clone() {
    local clone=$1 varied=$2
    shift 2
    if [ "$varied" = yes ]; then
        (cd "$clone" && umask 0002 && TZ=Pacific/Kiritimati LC_ALL=$locale LANG=$locale \
            faketime -f -400d "$@")
    else
        (cd "$clone" && umask 0022 && TZ=UTC LC_ALL=C.UTF-8 "$@")
    fi
}

# build ARTIFACT CLONE VARIED: builds ARTIFACT in CLONE and prints the path of what it made.
build() {
    local artifact=$1 clone=$2 varied=$3 log=$2/reproducible-$1.log
    case $artifact in
        deb)
            in_clone "$clone" "$varied" bash -c 'cmake -S . -B build-package -G Ninja &&
                cmake --build build-package --parallel && cd build-package && cpack' >"$log" 2>&1
            ls "$clone"/build-package/*.deb
            ;;
        windows)
            in_clone "$clone" "$varied" ./build.sh windows >"$log" 2>&1
            ls "$clone"/build-windows/*.zip
            ;;
        site)
            in_clone "$clone" "$varied" ./build.sh web >"$log" 2>&1
            echo "$clone/build-web/site"
            ;;
        *)
            echo "unknown artifact $artifact: deb, windows or site" >&2
            exit 2
            ;;
    esac || {
        echo "FAILED: the $artifact build in $clone failed; its log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    }
}

# share_sources ARTIFACT: gives the second clone the Debian source packages that the first one's
# build fetched (the same build environment; apt would refuse the archive's lists under the
# second build's clock, a year before they were signed).
share_sources() {
    local folder
    case $1 in
        windows) folder=build-windows/sources ;;
        site) folder=build-web/player-sources ;;
        *) return 0 ;;
    esac
    mkdir -p "$second/$(dirname "$folder")"
    cp -a "$first/$folder" "$second/$folder"
}

status=0
for artifact in "${artifacts[@]}"; do
    one=$(build "$artifact" "$first" no)
    share_sources "$artifact"
    two=$(build "$artifact" "$second" yes)
    if diff -r "$one" "$two" >/dev/null 2>&1; then
        echo "$artifact: the same bytes from both builds ($(du -sb "$one" | cut -f1) bytes)"
    else
        echo "FAILED: $artifact differs between the two builds; diffoscope says:" >&2
        diffoscope --text - --max-report-size 200000 "$one" "$two" | head -n 120 >&2 || true
        status=1
    fi
done
exit $status
