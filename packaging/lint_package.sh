#!/usr/bin/env bash
# Debian's and AppStream's own checks of a package, as a packager and a software centre run
# them: lintian, and appstreamcli on the package's AppStream metadata (without the network, so
# the screenshots' addresses are checked for their form only). Any error or warning fails.
#
#   packaging/lint_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")

fail() {
    echo "lint_package: $*" >&2
    exit 1
}

# --allow-root: as root (CI, the package check) lintian would say so on every run.
lintian_output=$(lintian --allow-root --fail-on error,warning "$deb" 2>&1) ||
    fail "lintian: $lintian_output"
echo "lintian $(basename "$deb"): no errors or warnings${lintian_output:+ ($lintian_output)}"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
metainfo=$(find "$unpacked/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
[ -n "$metainfo" ] || fail "no AppStream metadata in /usr/share/metainfo"
for file in $metainfo; do
    output=$(appstreamcli validate --no-net --no-color "$file" 2>&1) ||
        fail "appstreamcli validate $(basename "$file"): $output"
    echo "appstreamcli validate $(basename "$file"): $(echo "$output" | tail -n 1)"
done
