#!/usr/bin/env bash
# Makes the .deb of BUILD_DIR with CPack into OUT_DIR and runs the package's lint on it.
#   deb_lints_clean.sh BUILD_DIR OUT_DIR LINT_SCRIPT
set -euo pipefail
build_dir=$1 out_dir=$2 lint=$3
rm -rf "$out_dir"
mkdir -p "$out_dir"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out_dir" >"$out_dir/cpack.log" 2>&1 ||
    { cat "$out_dir/cpack.log" >&2; exit 1; }
deb=$(ls "$out_dir"/*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
bash "$lint" "$deb"
