#!/usr/bin/env bash
# Once the song has started, the audio output carries sound, not silence. The samples are
# read from what SDL's disk driver wrote: 49716 Hz, 16-bit stereo.
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb
start_intro
bytes_per_second=$audio_bytes_per_second
wait_for_window
wait_until "the audio output did not get 2.5 s of sound" audio_at_least $((bytes_per_second * 5 / 2))
press Escape
expect_clean_end
[ "$(stat -c %s "$work/audio.raw")" -ge $((bytes_per_second * 2)) ] || fail "less than 2 s of audio"
# The loudest sample of the second second of audio.
peak=$(od -An -v -td2 -w2 -j "$bytes_per_second" -N "$bytes_per_second" "$work/audio.raw" |
       awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
echo "peak sample in the second second: $peak"
[ "$peak" -ge 256 ] || fail "the music is silent (peak $peak)"
