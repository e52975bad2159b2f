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

# Root window events, to see whether any window was made. A sync makes a window of its own
# (an xev) and waits until it is in the log: then everything before it has been logged too.
watch_root_windows() {
    xev -root -event substructure >"$work/root_events" 2>&1 &
    helper_pids+=($!)
    # The first sync windows may come before xev listens: as many as it takes.
    until sync_root_events; do :; done
    windows_at_start=$(created_windows)
}

created_windows() {
    grep -c "CreateNotify" "$work/root_events" || true
}

more_windows_than() {
    [ "$(created_windows)" -gt "$1" ]
}

sync_root_events() {
    local before status=0
    before=$(created_windows)
    xev -name sync >/dev/null 2>&1 &
    local sync_pid=$!
    for _ in $(seq 100); do
        more_windows_than "$before" && break
        sleep 0.05
    done
    more_windows_than "$before" || status=1
    kill "$sync_pid"
    wait "$sync_pid" 2>/dev/null || true
    return "$status"
}

# True when no window but one sync's was made since the last call (or watch_root_windows).
no_window_made() {
    sync_root_events || fail "xev does not see the root window's events"
    local now
    now=$(created_windows)
    [ "$now" -eq $((windows_at_start + 1)) ] || return 1
    windows_at_start=$now
}

helper_pids=()
desktop_cleanup() {
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    cleanup
}
trap desktop_cleanup EXIT
