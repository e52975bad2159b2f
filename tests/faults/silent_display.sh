#!/usr/bin/env bash
# A display that takes the connection and never answers (here a Unix socket where an X server's
# would be, which takes connections and reads nothing): the intro gives up by itself, says
# that the display does not answer and ends with status 1, as for a display that cannot be
# opened; a break signal meanwhile ends it with status 1 too, no show having run.
#   silent_display.sh alone|break
source "$(dirname "$0")/../desktop_harness/harness.sh"

# A display that says "connected" for each connection it takes and never answers one.
python3 - "$work/listener.log" "$harness_dir" <<'EOF' &
import sys

sys.path.insert(0, sys.argv[2])
from display_socket import listening_display

log = open(sys.argv[1], "w", buffering=1)
with listening_display(log) as listener:
    taken = []
    while True:
        taken.append(listener.accept()[0])
        print("connected", file=log)
EOF
helper_pids+=($!)
wait_for_stand_in_display "$work/listener.log" "${helper_pids[0]}"
DISPLAY=$stand_in_display
export DISPLAY

start_intro
case "$1" in
    alone) ;;
    break)
        wait_until "the intro did not connect to the display" \
            grep -q -x connected "$work/listener.log"
        ask_end TERM
        ;;
esac
wait_for_exit
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
if [ "$1" = alone ]; then
    has_line "^[a-z-]+: the display does not answer; ending without it$" "$work/stderr" ||
        fail "the intro did not say that the display does not answer"
fi
expect_nothing_left
