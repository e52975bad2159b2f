#!/usr/bin/env bash
# Seeking on the desktop, against the capture tool's frames and music of the same moments.
#
#   seek.sh start MOMENT [SOUND]
#                          --start MOMENT: the frame paused on (Ctrl+S) is the capture tool's
#                          frame of that number, and the ten seconds of music from the moment,
#                          as `tornpaper-capture --start MOMENT --wav` has them, were played
#                          (in --sound SOUND, chip by default: in the card's, its filters too
#                          are where the song's start left them)
#   seek.sh keys           in a pause, Shift+Right and Shift+Left step to frames k+1, k+2 and
#                          k+1 exactly, Ctrl+Right to 351 frames (5 s) on, Shift+PageDown to the
#                          next change of effect and Shift+PageUp back; the title says where;
#                          the music goes on from there as the capture tool's does
source "$(dirname "$0")/../desktop_harness/harness.sh"
mode=$1 moment=${2:-} sound=${3:-chip}
start_xvfb
mkdir -p "$work/pictures" "$XDG_CONFIG_HOME"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
name=$(basename "$intro")

title_is() {
    [ "$(xdotool getwindowname "$window")" = "$1" ]
}
title_says_paused() {
    [[ "$(xdotool getwindowname "$window")" == "$name (paused at "* ]]
}
# save N: Ctrl+S, and waits for the Nth screenshot.
save() {
    press ctrl+s
    wait_until "no screenshot $1" screenshots_at_least "$1"
}
# The moment of frame k of the main show as the title writes it: its first millisecond, in
# seconds without trailing zeros (below a minute).
moment_of_frame() {
    local ms=$((($1 * 359200 + 25174) / 25175)) text
    text=$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))
    sed -e 's/0*$//' -e 's/\.$//' <<<"$text"
}
# Every screenshot is the capture tool's frame of its number (a run from the first of them).
expect_captured_frames() {  # expect_captured_frames START_MOMENT SCREENSHOTS
    local first=$1 count=$2 n last=0 from
    from=$(for n in $(seq "$count"); do saved_frame "$n"; done | sort -n | head -n 1)
    for n in $(seq "$count"); do [ "$(saved_frame "$n")" -gt "$last" ] && last=$(saved_frame "$n"); done
    "$capture" --start "$first" --frames 1 --png "$work/first" >/dev/null
    local first_frame
    first_frame=$(basename "$(ls "$work/first")" .png)
    first_frame=$((10#${first_frame#frame-}))
    "$capture" --start "$first" --frames $((last - first_frame + 1)) --from "$from" \
        --png "$work/captured" >/dev/null
    for n in $(seq "$count"); do
        cmp "$(saved_path "$n")" "$work/captured/$(printf 'frame-%06d.png' "$(saved_frame "$n")")" ||
            fail "screenshot $n is not the capture tool's frame $(saved_frame "$n")"
    done
}
# The ten seconds of the capture tool's music in from.wav are in what the window played.
music_played() { "$sound_probe" finds "$work/audio.raw" "$work/from.wav" >/dev/null 2>&1; }

case $mode in
    start)
        intro_args=(--start "$moment" --sound "$sound")
        "$capture" --start "$moment" --sound "$sound" --seconds 10 --wav "$work/from.wav" >/dev/null
        start_intro
        wait_for_window
        # Past the seek and any wait for the snapshots (ten minutes of music are played to
        # reach ten minutes: a few seconds, longer on a loaded machine and under the
        # sanitizers), and the ten seconds of the moment's music after it.
        hang_limit_s=240 wait_until "the music from $moment was not played as the capture tool plays it" music_played
        press Pause
        wait_until "the title does not say paused and where" title_says_paused
        save 1
        press Escape
        # In the hidden show that Escape goes back to the main show; another one ends it.
        parts=${moment//[^+]/}
        if [ $((${#parts} % 2)) = 1 ]; then
            wait_until "the title still says paused" title_is "$name"
            press Escape
        fi
        expect_clean_end
        k=$(saved_frame 1)
        echo "--start $moment: paused on frame $k"
        expect_captured_frames "$moment" 1
        "$sound_probe" finds "$work/audio.raw" "$work/from.wav"
        ;;
    keys)
        start_intro
        wait_for_window
        wait_for_more_audio 1
        press Pause
        wait_until "the show did not pause" title_says_paused
        save 1
        k=$(saved_frame 1)
        wait_until "the title does not say frame $k" title_is "$name (paused at $(moment_of_frame "$k"))"
        press shift+Right
        wait_until "no step to frame $((k + 1))" title_is "$name (paused at $(moment_of_frame $((k + 1))))"
        save 2
        press shift+Right
        wait_until "no step to frame $((k + 2))" title_is "$name (paused at $(moment_of_frame $((k + 2))))"
        save 3
        press shift+Left
        wait_until "no step back to frame $((k + 1))" title_is "$name (paused at $(moment_of_frame $((k + 1))))"
        save 4
        press ctrl+Right
        wait_until "no seek 5 s on" title_is "$name (paused at $(moment_of_frame $((k + 352))))"
        save 5
        press shift+Next
        wait_until "no seek to the next change of effect" title_is "$name (paused at $(moment_of_frame 1024))"
        save 6
        press shift+Prior
        wait_until "no seek back to the change before" title_is "$name (paused at 0)"
        press ctrl+Right ctrl+Right
        wait_until "no seek to 702" title_is "$name (paused at $(moment_of_frame 702))"
        save 7
        "$capture" --start 702f --seconds 10 --wav "$work/from.wav" >/dev/null
        press Pause
        wait_until "the title still says paused" title_is "$name"
        wait_until "the music from frame 702 was not played as the capture tool plays it" music_played
        press Escape
        expect_clean_end
        frames=$(for n in 1 2 3 4 5 6 7; do saved_frame "$n"; done | tr '\n' ' ')
        echo "screenshots of frames $frames"
        expected="$k $((k + 1)) $((k + 2)) $((k + 1)) $((k + 352)) 1024 702 "
        [ "$frames" = "$expected" ] || fail "the frames are not $expected"
        expect_captured_frames 0 7
        "$sound_probe" finds "$work/audio.raw" "$work/from.wav"
        ;;
    *) fail "no such mode: $mode" ;;
esac
