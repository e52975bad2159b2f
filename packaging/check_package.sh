#!/usr/bin/env bash
# Checks that the Debian package installs on a clean Debian 12 and that what it installs runs:
# builds the .deb with CPack, makes (or reuses) a minimal bookworm tree with debootstrap from
# the mirror this machine's apt uses, installs the package there with apt, which brings in its
# dependencies, and records ten frames with the installed intro-capture.
#
#   packaging/check_package.sh [BUILD_DIR] [CHROOT_DIR]
#
# Needs root (debootstrap and chroot) and the network to the Debian mirror; takes minutes the
# first time, so it is a manual check, not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(realpath "${1:-build}")
chroot_dir=${2:-/var/tmp/intro-bookworm}

fail() {
    echo "check_package: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root for debootstrap and chroot"
[ -f "$build_dir/CPackConfig.cmake" ] || fail "$build_dir is not a configured build folder"
command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap

# The first bookworm mirror in apt's sources, in either of their two formats.
debian_mirror() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             /(^|\n)Suites:[^\n]*[ \t]bookworm([ \t]|$|\n)/ {
                 for (i = 1; i <= NF; i++) if ($i ~ /^URIs:/) { split($i, f, /[ \t]+/); print f[2]; exit }
             }' "$file"
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break;
                           if ($(i + 1) == "bookworm") print $i }' || true
}
mirror=$(debian_mirror | head -n 1) || true
[ -n "$mirror" ] || fail "no bookworm mirror in /etc/apt/sources.list*"

echo "== building the package in $build_dir"
cmake --build "$build_dir" --parallel
rm -f "$build_dir"/intro_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/intro_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "depends: $(dpkg-deb -f "$deb" Depends)"

if [ ! -f "$chroot_dir/etc/debian_version" ]; then
    echo "== debootstrap bookworm into $chroot_dir from $mirror"
    debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror" >"$chroot_dir.log" 2>&1 ||
        fail "debootstrap failed; see $chroot_dir.log"
fi
echo "Debian $(cat "$chroot_dir/etc/debian_version") in $chroot_dir"

mount -t proc proc "$chroot_dir/proc"
trap 'umount "$chroot_dir/proc"' EXIT
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
in_chroot() {
    chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"
}

echo "== installing the package with its dependencies"
in_chroot dpkg --purge intro >/dev/null 2>&1 || true
cp "$deb" "$chroot_dir/tmp/"
in_chroot apt-get update -qq
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
    >"$chroot_dir.install.log" 2>&1 || { cat "$chroot_dir.install.log" >&2; fail "apt-get install failed"; }
in_chroot dpkg -L intro | grep -E '^/usr/(bin|share/(applications|icons|man))/.+\.|^/usr/bin/.' |
    sed 's/^/  /'

echo "== the installed programs"
in_chroot sh -c 'for p in /usr/bin/intro /usr/bin/intro-capture; do
                     ldd "$p" | grep "not found" && exit 1; done; exit 0' ||
    fail "a library is missing"
rm -rf "$chroot_dir/tmp/frames"
in_chroot intro-capture --frames 10 --png /tmp/frames || fail "intro-capture failed"
frames=$(find "$chroot_dir/tmp/frames" -name 'frame-*.png' | wc -l)
[ "$frames" -eq 10 ] || fail "$frames frames written, not 10"
file "$chroot_dir/tmp/frames/frame-000009.png" 2>/dev/null || true
echo "intro-capture --frames 10 --png /tmp/frames: $frames frames"
status=0
output=$(in_chroot intro 2>&1) || status=$?
echo "intro without sound or display: exit status $status: $output"
echo "package check passed"
