#!/usr/bin/env bash
# Ctrl+S in tornpaper.exe's window saves, in the user's Pictures folder (named beyond ASCII
# here), the very PNG that the Linux capture tool writes for that frame, and says where with
# Windows's own separator throughout.
#   screenshot_is_frame.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
start_desktop
start_intro
wait_for_window
wait_until "the music did not start" audio_at_least "$audio_bytes_per_second"
saved() { grep -q ' saved as ' "$work/stderr"; }
xdotool key ctrl+s
wait_until "no screenshot was saved" saved
xdotool key Escape
expect_clean_end
line=$(grep -m 1 ' saved as ' "$work/stderr" | tr -d '\r')
frame=$(echo "$line" | sed -n 's/^tornpaper: frame \([0-9]*\) saved as .*/\1/p')
path=$(echo "$line" | sed -n 's/^tornpaper: frame [0-9]* saved as \(.*\)$/\1/p')
echo "frame $frame saved as $path"
case "$path" in
    *'\Bilder – 画像\tornpaper-frame-'*.png) ;;
    *) fail "not in the Pictures folder: $path" ;;
esac
[[ $path != */* ]] || fail "the path mixes separators: $path"
"$capture" --frames $((frame + 1)) --from "$frame" --png "$work/captured" >/dev/null
cmp "$(unix_path "$path")" "$work/captured/$(printf 'frame-%06d.png' "$frame")" ||
    fail "the screenshot is not the capture tool's frame $frame"
