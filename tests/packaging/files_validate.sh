#!/usr/bin/env bash
#   files_validate.sh PROGRAM DESKTOP_ENTRY PROGRAM_PAGE CAPTURE_PAGE README
set -euo pipefail
program=$1 entry=$2 program_page=$3 capture_page=$4 readme=$5
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

hints=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$hints" ] || fail "desktop-file-validate: $hints"

for page in "$program_page" "$capture_page"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# Every long option of --help, in the man page (where groff spells - as \-) and the README.
options=$("$program" --help | grep -o -E -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
    grep -q -F -- "${option//-/\\-}" "$program_page" || fail "the man page lacks $option"
    grep -q -F -- "\`$option" "$readme" || fail "the README lacks $option"
done
# The entry's commands (the plain start and each action, such as "Without sound") use options
# that the program has.
for exec_options in $(grep '^Exec=' "$entry" | grep -o -E -- '--[a-z][a-z-]*'); do
    grep -q -x -F -- "$exec_options" <<<"$options" || fail "the desktop entry runs $exec_options, not in --help"
done
grep -q '^\[Desktop Action without-sound\]' "$entry" || fail "the desktop entry has no action without sound"
exit "$status"
