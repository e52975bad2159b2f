# Shared steps of the tests of the desktop program's options and keys, on top of the end-to-end
# tests' harness.
#
# Usage of such a script: SCRIPT INTRO E2E_PROBE DESKTOP_PROBE RENDER_MUSIC CAPTURE [ARGUMENTS...]
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

desktop_probe=$1
render_music=$2
capture=$3
shift 3

audio_bytes_per_second=$((49716 * 4))

has_line() {
    grep -q -E "$1" "$2" 2>/dev/null
}

audio_at_least() {
    [ "$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)" -ge "$1" ]
}

# Waits until SDL's disk driver has written `seconds` more of audio than it had at the call.
wait_for_more_audio() {
    local seconds=$1 now
    now=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
    wait_until "the audio did not go on for $seconds s" \
        audio_at_least $((now + seconds * audio_bytes_per_second))
}

window_size() {
    xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

window_size_is() {
    [ "$(window_size)" = "$1" ]
}
