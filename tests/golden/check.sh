#!/usr/bin/env bash
# The golden capture: 10,000 frames of the show with two visits to the hidden show, the music
# of those frames and the compiled-in assets, each reduced to a digest and compared with the
# digests in expected.txt beside this script. Any change to a frame, a palette, a music sample
# or an asset changes a digest.
#
#   tests/golden/check.sh CAPTURE [--print]
#
# CAPTURE is the capture tool (a command of several words, such as "wine tornpaper-capture.exe",
# is one argument with spaces). --print prints the digests instead of comparing them, to
# write expected.txt anew after a change to the show that is meant.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
read -r -a capture <<<"$1"
mode=${2:-compare}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# F1 opens the hidden show, Escape there returns to the main show.
"${capture[@]}" --frames 10000 --keys 3000:F1,4000:Escape,7000:F1,8000:Escape \
    --png "$work/frames" --wav "$work/music.wav" >/dev/null
"${capture[@]}" --export-assets "$work/assets" >/dev/null

# folder_digest DIR: the SHA-256 of the list of its files' names and SHA-256s, in name order.
folder_digest() {
    (cd "$1" && LC_ALL=C find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) |
        sha256sum | cut -c1-16
}
file_digest() { sha256sum "$1" | cut -c1-16; }

actual=$(printf 'frames %s\nmusic %s\nassets %s\n' "$(folder_digest "$work/frames")" \
    "$(file_digest "$work/music.wav")" "$(folder_digest "$work/assets")")

if [ "$mode" = --print ]; then
    echo "$actual"
    exit 0
fi
if [ "$actual" = "$(cat "$here/expected.txt")" ]; then
    echo "golden capture unchanged:"
    echo "$actual"
else
    echo "FAILED: the golden capture changed" >&2
    diff <(cat "$here/expected.txt") <(echo "$actual") >&2 || true
    exit 1
fi
