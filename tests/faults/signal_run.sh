#!/usr/bin/env bash
# One run of signals_at_random_moments.sh: SIGNAL reaches the intro DELAY_MS milliseconds
# after it has installed its handlers, in whatever it is doing then; with "hidden" the hidden
# show is opened as soon as the window is there.
#   signal_run.sh RUN SIGNAL DELAY_MS main|hidden
source "$(dirname "$0")/../desktop_harness/harness.sh"
run=$1 signal=$2 delay_ms=$3 show=$4
what="run $run: SIG$signal $delay_ms ms in, $show show"
fail_context=$what

# The signals the intro catches, from the bit mask of caught signals the kernel shows. Until
# the process started in the background is the intro itself, it is a shell, whose handlers say
# nothing about the intro's, and which ignores SIGINT.
handles_break_signals() {
    local name value caught=
    if ! [ "/proc/$intro_pid/exe" -ef "$intro" ]; then
        intro_running || fail "the intro ended before it caught its signals"
        return 1
    fi
    {
        while read -r name value; do
            [ "$name" = SigCgt: ] && caught=$value
        done <"/proc/$intro_pid/status"
    } 2>/dev/null || true
    if [ -z "$caught" ]; then
        intro_running || fail "the intro ended before it caught its signals"
        return 1
    fi
    local mask=$((16#$caught)) bit
    for bit in 1 2 15; do  # SIGHUP, SIGINT, SIGTERM
        [ $(((mask >> (bit - 1)) & 1)) -eq 1 ] || return 1
    done
}

start_xvfb
start_intro
wait_until "the intro never caught SIGHUP, SIGINT and SIGTERM" handles_break_signals
signal_due_ms=$(($(now_ms) + delay_ms))
if [ "$show" = hidden ]; then
    wait_for_window
    press F1
fi
while [ "$(now_ms)" -lt "$signal_due_ms" ]; do sleep 0.005; done
ask_end "$signal"
expect_asked_end
echo "$what: ok"
