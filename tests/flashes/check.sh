#!/usr/bin/env bash
# The show's flashes against the tables beside this script: main-show.txt (65,536 frames of
# the main show, its phases' whole cycle) and hidden-show.txt (F1 after the first frame, then
# 65,536 frames of the hidden show), as tornpaper-capture --flashes writes them; with --calm,
# what calm shows of them against calm-main-show.txt and calm-hidden-show.txt, as
# tornpaper-capture --calm --flashes writes them.
#
#   tests/flashes/check.sh CAPTURE [--calm] [SECONDS | --print]
#
# Records the first SECONDS of each (default 117: one pass of the main show's eight effect
# slots) and fails when any of those seconds flashes three times or more (a flash from failing
# WCAG 2.3.1, where the README, the page and the package would need a notice; for calm, more
# than twice over more than a sixth of a field, calm's promise), or when its line differs from
# the table's. --print writes the tables anew, over the whole cycle (a minute or so, calm's a
# few), after a change to the show that is meant; docs/flashes.md sums them up.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
read -r -a capture <<<"$1"
shift
calm=()
prefix=
if [ "${1:-}" = --calm ]; then
    calm=(--calm) prefix=calm-
    shift
fi
mode=${1:-117}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# record NAME OPTION...: the report of one show.
record() { "${capture[@]}" "${calm[@]}" "${@:2}" --flashes "$work/$prefix$1.txt" >/dev/null; }
# The options that choose each show.
keys_for() { if [ "$1" = hidden-show ]; then echo --keys 0:F1; fi; }

if [ "$mode" = --print ]; then
    record main-show --frames 65536
    record hidden-show --frames 65537 --keys 0:F1
    cp "$work/${prefix}main-show.txt" "$work/${prefix}hidden-show.txt" "$here/"
    grep '^#' "$here/${prefix}main-show.txt" "$here/${prefix}hidden-show.txt"
    exit 0
fi

status=0
for name in main-show hidden-show; do
    show=$prefix$name
    # shellcheck disable=SC2046 # the options are words
    record "$name" --seconds "$mode" $(keys_for "$name")
    # Columns: second, frames, general flashes, area, red flashes, area. Three are a flash from
    # failing the show's threshold, and more than calm's most of two.
    close=$(awk '!/^#/ && ($3 + 0 >= 3 || $5 + 0 >= 3)' "$work/$show.txt")
    if [ -n "$close" ]; then
        if [ -n "$prefix" ]; then
            echo "FAILED: $show: seconds with more than two flashes, calm's most:" >&2
        else
            echo "FAILED: $show: seconds with three flashes or more (a notice is due):" >&2
        fi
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
[ "$status" = 0 ] &&
    echo "flashes of the first $mode seconds of both shows${prefix:+ in calm} as in the tables"
exit "$status"
