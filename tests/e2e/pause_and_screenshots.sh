#!/usr/bin/env bash
# Pause halts the show and the music together: two screenshots 2 s apart in a pause are the
# same frame, the frames before and after it are the capture tool's frames of the same numbers,
# and the music is the song with the pause's silence put in, not a sample lost or repeated.
# Screenshots go to the pictures folder of user-dirs.dirs and never replace a file. The
# window's title says when the show is paused, and the moment.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
mkdir -p "$work/pictures" "$XDG_CONFIG_HOME"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
"$render_music" "$work/song.wav" >/dev/null

title_is() {
    [ "$(xdotool getwindowname "$window")" = "$1" ]
}
title_says_paused() {  # and at which moment
    [[ "$(xdotool getwindowname "$window")" =~ ^"$(basename "$intro") (paused at "[0-9.:]+")"$ ]]
}

start_intro
wait_for_window
wait_for_more_audio 1
press Print
wait_until "no screenshot" screenshots_at_least 1
press Pause
wait_until "the show did not pause" has_line "paused" "$work/stderr"
wait_until "the title does not say paused" title_says_paused
press Print
wait_until "no screenshot in the pause" screenshots_at_least 2
wait_for_more_audio 2  # the pause itself: two seconds of the paused music's silence
press Print
wait_until "no second screenshot in the pause" screenshots_at_least 3
press Pause
wait_until "the title still says paused" title_is "$(basename "$intro")"
wait_for_more_audio 1
press ctrl+s
wait_until "no screenshot after the pause" screenshots_at_least 4
press Escape
expect_clean_end

before=$(saved_frame 1) paused=$(saved_frame 2) after=$(saved_frame 4)
echo "screenshots of frames $before, $paused (twice) and $after"
[ "$(saved_frame 3)" = "$paused" ] || fail "the show went on in the pause: frame $(saved_frame 3)"
[ "$(saved_path 2)" = "$work/pictures/$(basename "$(saved_path 2)")" ] || fail "not in the pictures folder"
[ "$(saved_path 3)" != "$(saved_path 2)" ] || fail "the second screenshot replaced the first"
[ "$after" -gt "$paused" ] && [ "$paused" -gt "$before" ] || fail "the frames are not in order"
"$capture" --frames $((after + 1)) --png "$work/captured" --from "$before" >/dev/null
for n in 1 2 3 4; do
    cmp "$(saved_path $n)" "$work/captured/$(printf 'frame-%06d.png' "$(saved_frame $n)")" ||
        fail "screenshot $n is not the capture tool's frame $(saved_frame $n)"
done

report=$("$sound_probe" pause-gap "$work/audio.raw" "$work/song.wav") || fail "music: $report"
echo "$report"
read -r gap_frames after_frames < <(echo "$report" |
    sed -n 's/.* then \([0-9]*\) frames of silence, then \([0-9]*\) frames.*/\1 \2/p')
[ "$gap_frames" -ge $((49716 * 19 / 10)) ] || fail "the music's pause is $gap_frames frames long"
[ "$after_frames" -ge 49716 ] || fail "the music went on for $after_frames frames only"
