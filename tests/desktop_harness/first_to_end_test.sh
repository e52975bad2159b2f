#!/usr/bin/env bash
# The harness's wait for the first of its children to end: a child that a signal ended, and
# that bash has already dropped from its jobs, is still the one that ended first (bash's own
# `wait -n` takes it for "no such job" and waits on for the others); one that exited before
# the wait gives its status. The other child here never ends by itself: a wait that passes
# over the first hangs until the test's time runs out.
export INTRO=/bin/true  # the harness wants a program; this test runs none
source "$(dirname "$0")/harness.sh"

child_ended() {
    ! process_running "$child"
}
# A child that never ends by itself: it reads a pipe that nobody writes, whose writing end this
# shell holds open, so it neither gets an end of file nor waits on a clock.
mkfifo "$work/never"
exec {never_writer}<>"$work/never"
blocked_child() {
    cat <"$work/never" >/dev/null &
}
never_ends() {
    blocked_child
    helper_pids+=($!)
    other=$!
}

# how the first child ends | the status expected
cases=("signal|$((128 + 9))" "exit|3")
for case in "${cases[@]}"; do
    how=${case%|*} expected=${case#*|}
    fail_context=$how
    if [ "$how" = signal ]; then
        blocked_child
        child=$!
        kill -KILL "$child"  # KILL: a child not yet past its exec runs no EXIT trap of ours
    else
        bash -c 'exit 3' &
        child=$!
    fi
    wait_until "the child did not end" child_ended
    /bin/true  # a command after the end: bash drops a child that a signal ended here
    never_ends
    ended=''
    status=0
    first_to_end ended "$child" "$other" || status=$?
    [ "$ended" = "$child" ] || fail "the first to end was $ended, not the child $child"
    [ "$status" -eq "$expected" ] || fail "status $status, not $expected"
    kill -KILL "$other"
done
exec {never_writer}>&-
