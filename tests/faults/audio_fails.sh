#!/usr/bin/env bash
# The audio output fails: at open there is no AdLib card (one line, exit status 0, no show),
# or no memory for it (status 1); once the show runs, the show goes on without sound and ends
# as usual.
#   audio_fails.sh missing-device|out-of-memory|full-at-first-write|gone-during-show|
#                  stalled-during-show
# The output is SDL's disk driver writing into a file, a full device or a pipe, or ALSA asked
# for a card that does not exist.
source "$(dirname "$0")/../desktop_harness/harness.sh"

# Out of memory while the audio output starts is a failure, not a missing card: exit status 1
# and why, never "Adlib not detected" and 0. Under address-space limits from where the program
# cannot start at all to where it gets past the audio output, with no display (so that a run
# that gets that far ends at once, with status 1); some limit must fail the output's start.
if [ "$1" = out-of-memory ]; then
    if grep -q -E 'lib[at]san' <<<"$(ldd "$intro")"; then
        echo "a sanitizer's shadow memory takes more than any limit here" >&2
        exit 77
    fi
    reached=0
    for limit_kb in $(seq 20000 2000 120000); do
        fail_context="ulimit -v $limit_kb"
        status=0
        env -u WAYLAND_DISPLAY DISPLAY= SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
            bash -c 'ulimit -v "$1" && exec "$2"' limited "$limit_kb" "$intro" \
            >"$work/stdout" 2>"$work/stderr" || status=$?
        # Too little for the libraries to load: the program never ran.
        if [ "$status" -eq 127 ] && grep -q "error while loading shared libraries" "$work/stderr"
        then
            continue
        fi
        [ "$status" -eq 1 ] || fail "exit status $status, not 1"
        if grep -q "Adlib not detected" "$work/stdout"; then fail "taken for a missing card"; fi
        if grep -q -E "^[a-z-]+: out of memory: the audio output cannot be opened" "$work/stderr"
        then
            reached=$((reached + 1))
        fi
    done
    [ "$reached" -gt 0 ] || fail "no limit made the audio output's start fail"
    exit 0
fi

start_xvfb

# A thread of the intro waits inside a write to the full pipe.
audio_write_stuck() {
    grep -q pipe_write /proc/"$intro_pid"/task/*/wchan 2>/dev/null
}
lost_output_reported() {
    grep -q "the audio output was lost" "$work/stderr"
}
expect_lost_output_message() {
    wait_until "no message about the lost output" lost_output_reported
}
# reader_ended PID: the reader of the pipe has taken what it takes and gone.
reader_ended() {
    ! kill -0 "$1" 2>/dev/null
}

# The intro's sound goes into a pipe whose reader takes about 1.5 s of it and goes; with
# "held", another process keeps the pipe open without reading it, so the writes stall instead
# of failing. Returns once the reader has gone.
start_with_a_short_reader() {
    mkfifo "$work/audio.fifo"
    if [ "${1:-}" = held ]; then
        # sleep reads nothing: the redirection alone holds the pipe open.
        # shellcheck disable=SC2217
        sleep infinity <"$work/audio.fifo" >/dev/null 2>&1 &
        helper_pids+=($!)
    fi
    head -c 300000 "$work/audio.fifo" >/dev/null 2>&1 &
    local reader_pid=$!
    helper_pids+=("$reader_pid")
    start_intro SDL_DISKAUDIOFILE="$work/audio.fifo"
    wait_for_window
    wait_until "the pipe's reader did not end" reader_ended "$reader_pid"
}

case "$1" in
    missing-device)
        start_intro SDL_AUDIODRIVER=alsa AUDIODEV=hw:99,0
        wait_for_exit
        expect_nothing_left
        [ "$status" -eq 0 ] || fail "exit status $status, not 0"
        printf 'Adlib not detected, exiting...\n' | cmp -s - "$work/stdout" ||
            fail "standard output is not the one line"
        exit 0
        ;;
    full-at-first-write)
        start_intro SDL_DISKAUDIOFILE=/dev/full
        wait_for_window
        expect_still_running "a full audio device must not end the show"
        expect_lost_output_message
        ;;
    gone-during-show)
        # The next write finds no reader.
        start_with_a_short_reader
        expect_lost_output_message
        expect_still_running "the intro ended when its audio output went"
        ;;
    stalled-during-show)
        # The pipe stays open, but nothing reads it any more.
        start_with_a_short_reader held
        wait_until "the audio output never stalled" audio_write_stuck
        # Over half a second of frames while the output stays stuck: long enough for the
        # intro to take the output as stalled when the show ends.
        "$window_probe" frames "$window" 40 || fail "a stalled audio output must not end the show"
        audio_write_stuck || fail "the audio output came back"
        ;;
esac
press Escape
expect_asked_end
