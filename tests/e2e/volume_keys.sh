#!/usr/bin/env bash
# The volume keys step the music's level in tenths, mute silences it and gives the level back,
# and the level never goes above the song's own: the samples are the song's, scaled.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
"$render_music" "$work/song.wav" >/dev/null
start_intro
wait_for_window
wait_for_more_audio 1
press --delay 0 ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down
wait_until "the volume did not reach 50%" has_line "music volume 50%" "$work/stderr"
wait_for_more_audio 1
press ctrl+m
wait_until "the music was not muted" has_line "music muted" "$work/stderr"
wait_for_more_audio 1
press ctrl+m
wait_until "the music did not come back" has_line "music on" "$work/stderr"
wait_for_more_audio 1
press --delay 0 XF86AudioRaiseVolume XF86AudioRaiseVolume XF86AudioRaiseVolume ctrl+Up ctrl+Up ctrl+Up
wait_until "the volume did not reach 100%" has_line "music volume 100%" "$work/stderr"
wait_for_more_audio 1
press Escape
expect_clean_end
levels=$("$sound_probe" volume-levels "$work/audio.raw" "$work/song.wav")
echo "levels held, in tenths: $levels"
# The song ends in silence when the stop command comes, which is level 0 too. A busy machine
# may space the keys of one press so far apart that a level between two of them is held too:
# those come only on the way, a tenth at a time.
[[ "${levels% 0}" =~ ^10( 9)?( 8)?( 7)?( 6)?\ 5\ 0\ 5( 6)?( 7)?( 8)?( 9)?\ 10$ ]] ||
    fail "the levels held were $levels"
grep -q "music volume 110%" "$work/stderr" && fail "the volume went above 100%"
true
