#!/usr/bin/env bash
# One run of signals_at_random_moments.sh: SIGNAL reaches the intro DELAY_MS milliseconds
# after it has installed its handlers, in whatever it is doing then; with "hidden" the hidden
# show is opened as soon as the window is there.
#   signal_run.sh INTRO E2E_PROBE FAULT_PROBE RUN SIGNAL DELAY_MS main|hidden
source "$(dirname "$0")/fault_harness.sh"
run=$1 signal=$2 delay_ms=$3 show=$4
what="run $run: SIG$signal $delay_ms ms in, $show show"
fail_context=$what

# The signals the intro catches, from the bit mask of caught signals the kernel shows.
handles_break_signals() {
    local caught
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$intro_pid/status" 2>/dev/null || true)
    [ -n "$caught" ] || return 1
    local mask=$((16#$caught)) bit
    for bit in 1 2 15; do  # SIGHUP, SIGINT, SIGTERM
        [ $(((mask >> (bit - 1)) & 1)) -eq 1 ] || return 1
    done
}

start_xvfb
start_marked_intro
for _ in $(seq 500); do
    handles_break_signals && break
    kill -0 "$intro_pid" 2>/dev/null || fail "the intro ended before it caught its signals"
    sleep 0.002
done
handles_break_signals || fail "the intro never caught SIGHUP, SIGINT and SIGTERM"
signal_due_ms=$(($(now_ms) + delay_ms))
if [ "$show" = hidden ]; then
    wait_for_window
    press F1
fi
while [ "$(now_ms)" -lt "$signal_due_ms" ]; do sleep 0.005; done
ask_end "$signal"
expect_quick_clean_end >"$work/ended"
echo "$what: ok, $(cat "$work/ended")"
