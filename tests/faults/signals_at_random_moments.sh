#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP at random moments, in 50 runs, several at a time on displays of
# their own: from the moment the intro catches the signals, through detection, the credits,
# the window's opening and the show, every run ends cleanly within a second.
#   signals_at_random_moments.sh [RUNS] [SEED]
# The programs come in the environment, as for every script on tests/desktop_harness.
set -euo pipefail
runs=${1:-50}
seed=${2:-$(date +%s)}
parallel=$(($(nproc) > 8 ? 8 : $(nproc)))
echo "seed $seed (repeat with: $0 $runs $seed)"
RANDOM=$seed
signals=(TERM INT HUP)
plan=$(for run in $(seq "$runs"); do
    # Half the runs catch the signal in the first 300 ms, where start-up and shut-down meet.
    if [ $((RANDOM % 2)) -eq 0 ]; then delay=$((RANDOM % 300)); else delay=$((RANDOM % 3000)); fi
    show=main
    [ $((RANDOM % 3)) -eq 0 ] && show=hidden
    echo "$run ${signals[RANDOM % 3]} $delay $show"
done)
status=0
echo "$plan" | xargs -P "$parallel" -L 1 bash "$(dirname "$0")/signal_run.sh" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: some runs did not end cleanly (see above)" >&2; exit 1; }
echo "all $runs runs ended cleanly"
