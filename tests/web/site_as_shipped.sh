#!/usr/bin/env bash
# The built site as it ships: at most 300 KB uncompressed, no WebAssembly section that only a
# debugger or a profiler reads (DWARF, function names, source maps), and the size the README
# gives for it within a tenth of the site's.
#
#   site_as_shipped.sh SITE_DIR README
set -euo pipefail
site=${1:?names the built site}
readme=${2:?names the README}
# shellcheck source=../../bench/readme_figures.sh
source "$(dirname "$0")/../../bench/readme_figures.sh"
limit=300000
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "$site/index.html" ] || fail "$site is not a built site (no index.html)"
total=$(find "$site" -type f -printf '%s\n' | awk '{ n += $1 } END { print n }')
echo "site: $total bytes"
[ "$total" -le "$limit" ] || {
    find "$site" -type f -printf '%s %P\n' | sort -rn >&2
    fail "the site is $total bytes, more than $limit"
}

# The sections of a module the page runs; custom ones are listed by their own names.
standard_sections='^(TYPE|IMPORT|FUNCTION|TABLE|MEMORY|GLOBAL|EXPORT|START|ELEM|DATACOUNT|CODE|DATA|TAG)$'
wasm_files=("$site"/*.wasm)
[ -f "${wasm_files[0]}" ] || fail "no WebAssembly in $site"
for wasm in "${wasm_files[@]}"; do
    sections=$(llvm-objdump-14 --section-headers "$wasm" | awk '$1 ~ /^[0-9]+$/ { print $2 }')
    [ -n "$sections" ] || fail "$wasm: llvm-objdump lists no sections"
    extra=$(grep -v -E "$standard_sections" <<<"$sections" || true)
    [ -z "$extra" ] || fail "$(basename "$wasm") carries sections the page never reads: $(tr '\n' ' ' <<<"$extra")"
done

readme_figure_holds "$readme" site "$total" || fail "the README's size for the site is off"
echo "PASS: $total bytes, at most $limit; no debug or name sections; the README's figure holds"
