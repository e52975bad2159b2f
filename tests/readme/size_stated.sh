#!/usr/bin/env bash
# The size the README gives for an artifact that a README command builds holds for the one built.
#   size_stated.sh README WHAT FILE   (WHAT: zip or package, as bench/readme_figures.sh reads them)
# FILE may be a folder that holds the one .zip or .deb.
set -euo pipefail
readme=${1:?names the README} what=${2:?names the artifact} file=${3:?names its file}
# shellcheck source=../../bench/readme_figures.sh
source "$(dirname "$0")/../../bench/readme_figures.sh"
if [ -d "$file" ]; then
    shopt -s nullglob  # a pattern that matches nothing gives nothing
    found=("$file"/*.zip "$file"/*.deb)
    shopt -u nullglob
    [ ${#found[@]} -eq 1 ] || { echo "FAIL: $file holds ${#found[@]} packages, not one" >&2; exit 1; }
    file=${found[0]}
fi
[ -f "$file" ] || { echo "FAIL: no $what at $file" >&2; exit 1; }
bytes=$(stat -c %s "$file")
echo "$what: $(basename "$file"), $bytes bytes"
readme_figure_holds "$readme" "$what" "$bytes" || { echo "FAIL: the README's size for the $what is off" >&2; exit 1; }
