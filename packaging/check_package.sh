#!/usr/bin/env bash
# Checks that the Debian package installs on a Debian 12 system as people have it and that what
# it installs works: builds the .deb with CPack, makes (or reuses) a bookworm tree with
# debootstrap from the mirror this machine's apt uses, with every package of priority standard
# (the manpages package among them, so that a file clash fails here as it would there),
# installs the package there with apt, which brings in its dependencies, and then checks the
# installed programs, the man pages and the desktop entry. Before that, lintian and appstreamcli
# check the package as Debian and software centres do (packaging/lint_package.sh): any error
# or warning fails.
#
#   packaging/check_package.sh [BUILD_DIR] [CHROOT_DIR]
#
# BUILD_DIR defaults to build-package, made as a packager makes it when it is not there: the
# plain `cmake -S . -B build-package`, which leaves the tests and benchmarks out.
# Needs root (debootstrap and chroot) and the network to the Debian mirror; takes minutes the
# first time, so it is a manual check, not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(realpath -m "${1:-build-package}")

fail() {
    echo "check_package: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root for debootstrap and chroot"
if [ -z "${1:-}" ] && [ ! -f "$build_dir/CPackConfig.cmake" ]; then
    echo "== configuring a packager's build in $build_dir"
    cmake -S . -B "$build_dir" >/dev/null
fi
[ -f "$build_dir/CPackConfig.cmake" ] || fail "$build_dir is not a configured build folder"
package=$(sed -n 's/^set(CPACK_PACKAGE_NAME "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake")
[ -n "$package" ] || fail "no package name in $build_dir/CPackConfig.cmake"
chroot_dir=${2:-/var/tmp/$package-bookworm-standard}
for tool in debootstrap lintian appstreamcli; do
    command -v "$tool" >/dev/null && continue
    [ "$tool" = appstreamcli ] && tool=appstream
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tool"
done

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
rm -f "$build_dir/${package}"_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir/${package}"_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "depends: $(dpkg-deb -f "$deb" Depends)"
packaging/lint_package.sh "$deb" || fail "the package does not pass Debian's and AppStream's checks"

in_chroot() {
    chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}
mounted=
trap '[ -z "$mounted" ] || umount "$chroot_dir/proc"' EXIT
mount_proc() {
    mount -t proc proc "$chroot_dir/proc"
    mounted=1
    cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
}

# The tree is made once: debootstrap's default set (priorities required and important), then
# everything of priority standard, as the Debian installer's "standard system utilities" does.
if [ ! -f "$chroot_dir/.standard-system" ]; then
    echo "== debootstrap bookworm into $chroot_dir from $mirror"
    rm -rf "$chroot_dir"
    debootstrap bookworm "$chroot_dir" "$mirror" >"$chroot_dir.log" 2>&1 ||
        fail "debootstrap failed; see $chroot_dir.log"
    mount_proc
    echo "== installing the packages of priority standard"
    in_chroot apt-get update -qq
    in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq '?priority(standard)' \
        >>"$chroot_dir.log" 2>&1 || fail "the standard packages did not install; see $chroot_dir.log"
    touch "$chroot_dir/.standard-system"
else
    mount_proc
fi
echo "Debian $(cat "$chroot_dir/etc/debian_version") in $chroot_dir," \
     "$(in_chroot dpkg-query -W -f='${Priority}\n' | grep -c '^standard$') packages of priority standard"
in_chroot dpkg-query -W -f='${Status}' manpages 2>/dev/null | grep -q 'install ok installed' ||
    fail "the tree lacks the manpages package"

echo "== installing the package with its dependencies"
in_chroot dpkg --purge "$package" >/dev/null 2>&1 || true
cp "$deb" "$chroot_dir/tmp/"
in_chroot apt-get update -qq
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
    >"$chroot_dir.install.log" 2>&1 || { cat "$chroot_dir.install.log" >&2; fail "apt-get install failed"; }
in_chroot dpkg -L "$package" | grep -E '^/usr/(bin|share/(applications|icons|man|doc))/.+\.|^/usr/bin/.' |
    sed 's/^/  /'

echo "== the installed programs"
programs=$(in_chroot dpkg -L "$package" | grep '^/usr/bin/.')
for program in $programs; do
    in_chroot ldd "$program" | grep "not found" && fail "$program: a library is missing"
    version=$(in_chroot "$program" --version | head -n 1) || fail "$program --version failed"
    echo "$program --version: $version"
done
in_chroot test -f "/usr/share/doc/$package/copyright" || fail "no /usr/share/doc/$package/copyright"

rm -rf "$chroot_dir/tmp/frames"
in_chroot "$package-capture" --frames 10 --png /tmp/frames || fail "$package-capture failed"
frames=$(find "$chroot_dir/tmp/frames" -name 'frame-*.png' | wc -l)
[ "$frames" -eq 10 ] || fail "$frames frames written, not 10"
echo "$package-capture --frames 10 --png /tmp/frames: $frames frames"
status=0
output=$(in_chroot "$package" 2>&1) || status=$?
echo "$package without sound or display: exit status $status: $output"

echo "== man pages and desktop entry"
for page in $(in_chroot dpkg -L "$package" | sed -n 's|^/usr/share/man/man[1-9]/\(.*\)\.[1-9]\.gz$|\1|p'); do
    found=$(in_chroot man -w "$page") || fail "man $page finds no page"
    case "$found" in
        /usr/share/man/man*/"$page".*) ;;
        *) fail "man $page opens $found, not the package's page" ;;
    esac
    in_chroot env MANWIDTH=80 man "$page" 2>&1 | grep -q -E "^NAME" || fail "man $page does not render"
    echo "man $page: $found"
done
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq desktop-file-utils >/dev/null 2>&1 ||
    fail "desktop-file-utils did not install"
for entry in $(in_chroot dpkg -L "$package" | grep '^/usr/share/applications/.*\.desktop$'); do
    hints=$(in_chroot desktop-file-validate "$entry" 2>&1) || fail "$entry: $hints"
    [ -z "$hints" ] || fail "$entry: $hints"
    echo "desktop-file-validate $entry: no errors, warnings or hints"
done
echo "package check passed"
