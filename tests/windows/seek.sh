#!/usr/bin/env bash
# tornpaper.exe --start opens the show at a moment inside a visit to the hidden show, with ten
# seconds of the Linux capture tool's music from there, sample for sample; in a pause
# Shift+Right steps one frame, and Ctrl+S then saves the capture tool's frame of that number.
#   seek.sh WINE_DIR
source "$(dirname "$0")/wine_harness.sh"
moment=50+h10
name=tornpaper
title() { xdotool getwindowname "$window" | tr -d '\r'; }
title_is() { [ "$(title)" = "$1" ]; }
paused_at() { [[ "$(title)" == "$name (paused at "* ]]; }
# The ten seconds of music from the moment, as the Linux capture tool has them.
"$capture" --start "$moment" --seconds 10 --wav "$work/from.wav" >/dev/null
music_played() { "$sound_probe" finds "$work/audio.raw" "$work/from.wav" >/dev/null 2>&1; }
start_desktop
start_intro --start "$moment"
wait_for_window
# Past the seek (its wait for the snapshots too) and the ten seconds after it.
hang_limit_s=240 wait_until "the music from $moment was not played as on Linux" music_played
xdotool key Pause
wait_until "the title does not say paused and where" paused_at
before=$(title)
xdotool key shift+Right
stepped() { [ "$(title)" != "$before" ] && paused_at; }
wait_until "Shift+Right did not step" stepped
xdotool key ctrl+s
saved() { grep -q ' saved as ' "$work/stderr"; }
wait_until "no screenshot was saved" saved
xdotool key Escape  # the pause ends, and the hidden show
wait_until "the title still says paused" title_is "$name"
xdotool key Escape
expect_clean_end
line=$(grep -m 1 ' saved as ' "$work/stderr" | tr -d '\r')
frame=$(sed -n 's/^tornpaper: frame \([0-9]*\) saved as .*/\1/p' <<<"$line")
path=$(sed -n 's/^tornpaper: frame [0-9]* saved as \(.*\)$/\1/p' <<<"$line")
echo "$before, then a step: frame $frame"
"$capture" --start "$moment" --frames 1 --png "$work/first" >/dev/null
first=$(basename "$(ls "$work/first")" .png)
first=$((10#${first#frame-}))
"$capture" --start "$moment" --frames $((frame - first + 1)) --from "$frame" \
    --png "$work/captured" >/dev/null
cmp "$(unix_path "$path")" "$work/captured/$(printf 'frame-%06d.png' "$frame")" ||
    fail "the screenshot is not the capture tool's frame $frame"
"$sound_probe" finds "$work/audio.raw" "$work/from.wav"
