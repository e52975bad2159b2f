#!/usr/bin/env bash
# Prints the size of what a newcomer's commands build in this checkout, each beside the figure
# the README gives for it:
#   site     build-web/site, from ./build.sh web
#   zip      build-windows/tornpaper-*-windows-x64.zip, from ./build.sh windows
#   package  build-package/tornpaper_*.deb, from the packager's build and cpack in the README
# It measures what is there and builds nothing: a missing one is named with its command.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/readme_figures.sh

# report WHAT PATH BYTES
report() {
    local stated
    stated=$(readme_figure_bytes README.md "$1")
    printf '%-8s %-50s %9d bytes' "$1" "$2" "$3"
    if [ -z "$stated" ]; then
        printf '  (the README gives no figure)\n'
    else
        printf '  (README: %d, off by %+.1f %%)\n' "$stated" "$(awk "BEGIN { print ($stated - $3) * 100 / $3 }")"
    fi
}

if [ -d build-web/site ]; then
    report site build-web/site "$(du -cb build-web/site/* | tail -n 1 | cut -f 1)"
else
    echo "site     not built: ./build.sh web"
fi
# newest WHAT COMMAND FILE...: the report of the newest of the files, or how to build one.
newest() {
    local what=$1 command=$2 file newest=
    shift 2
    for file in "$@"; do
        [ -f "$file" ] && { [ -z "$newest" ] || [ "$file" -nt "$newest" ]; } && newest=$file
    done
    if [ -n "$newest" ]; then
        report "$what" "$newest" "$(stat -c %s "$newest")"
    else
        echo "$what  not built: $command"
    fi
}
newest zip "./build.sh windows" build-windows/tornpaper-*-windows-x64.zip
newest package "(cd build-package && cpack)" build-package/tornpaper_*.deb
