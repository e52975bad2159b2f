#!/usr/bin/env bash
# The audio output fails: at open there is no AdLib card (one line, exit status 0, no show);
# once the show runs, the show goes on without sound and ends as usual.
#   audio_fails.sh INTRO E2E_PROBE FAULT_PROBE missing-device|full-at-first-write|gone-during-show|stalled-during-show
# The output is SDL's disk driver writing into a file, a full device or a pipe, or ALSA asked
# for a card that does not exist.
source "$(dirname "$0")/fault_harness.sh"
start_xvfb

expect_lost_output_message() {
    grep -q "the audio output was lost" "$work/stderr" || fail "no message about the lost output"
}

case "$1" in
    missing-device)
        start_marked_intro SDL_AUDIODRIVER=alsa AUDIODEV=hw:99,0
        wait_for_exit
        expect_nothing_left
        [ "$status" -eq 0 ] || fail "exit status $status, not 0"
        printf 'Adlib not detected, exiting...\n' | cmp -s - "$work/stdout" ||
            fail "standard output is not the one line"
        exit 0
        ;;
    full-at-first-write)
        start_marked_intro SDL_DISKAUDIOFILE=/dev/full
        wait_for_window
        expect_still_running "a full audio device must not end the show"
        expect_lost_output_message
        ;;
    gone-during-show)
        # The reader takes about 1.5 s of sound and goes: the next write finds no reader.
        mkfifo "$work/audio.fifo"
        head -c 300000 "$work/audio.fifo" >/dev/null 2>&1 &
        helper_pids+=($!)
        start_marked_intro SDL_DISKAUDIOFILE="$work/audio.fifo"
        wait_for_window
        sleep 2.5
        kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended when its audio output went"
        expect_lost_output_message
        ;;
    stalled-during-show)
        # The reader takes about 1.5 s of sound and then reads no more, but stays.
        mkfifo "$work/audio.fifo"
        sleep 60 <"$work/audio.fifo" >/dev/null 2>&1 &  # holds the pipe open, never reads
        helper_pids+=($!)
        head -c 300000 "$work/audio.fifo" >/dev/null 2>&1 &
        helper_pids+=($!)
        start_marked_intro SDL_DISKAUDIOFILE="$work/audio.fifo"
        wait_for_window
        sleep 2.5
        expect_still_running "a stalled audio output must not end the show"
        ;;
esac
press Escape
end_asked_ms=$(now_ms)
expect_quick_clean_end
