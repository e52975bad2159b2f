#!/usr/bin/env bash
# tornpaper.exe's music through SDL's disk audio driver is, sample for sample, what the Linux
# build's player renders (render_music): both from the song's first sound on, for 2.5 s, in the
# chip's sound (the default) or the AdLib card's.
#   music_is_linux.sh WINE_DIR [chip|card]
source "$(dirname "$0")/wine_harness.sh"
sound=${2:-chip}
"$render_music" --sound "$sound" "$work/song.wav" >/dev/null
start_desktop
start_intro --sound "$sound"
wait_for_window
wait_until "the audio output did not get 4 s of sound" audio_at_least $((audio_bytes_per_second * 4))
xdotool key Escape
expect_clean_end
# first_sound FILE SKIP: the byte offset of the first sample frame that is not silence.
first_sound() {
    od -An -v -tx4 -w4 -j "$2" "$1" |
        awk -v skip="$2" '!found && $1 != "00000000" { found = 1; print (NR - 1) * 4 + skip }'
}
compared=$((audio_bytes_per_second * 5 / 2))
windows_start=$(first_sound "$work/audio.raw" 0)
linux_start=$(first_sound "$work/song.wav" 44)
[ -n "$windows_start" ] || fail "the Windows music is silent"
cut_out() {  # cut_out FILE OFFSET OUT: $compared bytes of FILE from OFFSET on
    dd if="$1" of="$3" iflag=skip_bytes,count_bytes skip="$2" count="$compared" status=none
}
cut_out "$work/audio.raw" "$windows_start" "$work/windows.pcm"
cut_out "$work/song.wav" "$linux_start" "$work/linux.pcm"
[ "$(stat -c %s "$work/windows.pcm")" -eq "$compared" ] || fail "less than 2.5 s of music"
cmp "$work/windows.pcm" "$work/linux.pcm" || fail "the music differs from the Linux build's"
echo "2.5 s of music in the $sound's sound from the first sound: the same samples"
