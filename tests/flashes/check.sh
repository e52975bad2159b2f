#!/usr/bin/env bash
# The show's flashes against the tables beside this script: main-show.txt (65,536 frames of
# the main show, its phases' whole cycle) and hidden-show.txt (F1 after the first frame, then
# 65,536 frames of the hidden show), as tornpaper-capture --flashes writes them.
#
#   tests/flashes/check.sh CAPTURE [SECONDS | --print]
#
# Records the first SECONDS of each (default 117: one pass of the main show's eight effect
# slots) and fails when any of those seconds flashes three times or more (a flash from failing
# WCAG 2.3.1, where the README, the page and the package would need a notice), or when its line
# differs from the table's. --print writes both tables anew, over the whole cycle (a minute or
# so), after a change to the show that is meant; docs/flashes.md sums them up.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
read -r -a capture <<<"$1"
mode=${2:-117}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# record NAME OPTION...: the report of one show.
record() { "${capture[@]}" "${@:2}" --flashes "$work/$1.txt" >/dev/null; }
# The options that choose each show.
keys_for() { if [ "$1" = hidden-show ]; then echo --keys 0:F1; fi; }

if [ "$mode" = --print ]; then
    record main-show --frames 65536
    record hidden-show --frames 65537 --keys 0:F1
    cp "$work/main-show.txt" "$work/hidden-show.txt" "$here/"
    grep '^#' "$here/main-show.txt" "$here/hidden-show.txt"
    exit 0
fi

status=0
for show in main-show hidden-show; do
    # shellcheck disable=SC2046 # the options are words
    record "$show" --seconds "$mode" $(keys_for "$show")
    # Columns: second, frames, general flashes, area, red flashes, area.
    close=$(awk '!/^#/ && ($3 + 0 >= 3 || $5 + 0 >= 3)' "$work/$show.txt")
    if [ -n "$close" ]; then
        echo "FAILED: $show: seconds with three flashes or more (a notice is due):" >&2
        echo "$close" >&2
        status=1
    fi
    if ! diff <(grep -v '^#' "$here/$show.txt" | head -n "$mode") \
        <(grep -v '^#' "$work/$show.txt") >"$work/diff"; then
        echo "FAILED: $show: the flashes differ from $show.txt (--print writes it anew):" >&2
        head -n 20 "$work/diff" >&2
        status=1
    fi
done
[ "$status" = 0 ] && echo "flashes of the first $mode seconds of both shows as in the tables"
exit "$status"
