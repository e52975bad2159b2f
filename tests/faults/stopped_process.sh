#!/usr/bin/env bash
# The intro stopped (SIGSTOP, as Ctrl+Z does) for longer than a deadline of its own, and then
# continued: time spent stopped is not the display's fault. Stopped while its display opens
# (longer than the 5 s it gives a display to answer) or while it ends (longer than the 750 ms
# an end may take), it goes on when continued and ends cleanly, without a word of a display
# that does not answer. The display is the test's Xvfb reached through a relay that the test
# can hold, so that the intro is seen waiting for it at the moment it is stopped.
#   stopped_process.sh while-opening|while-ending
source "$(dirname "$0")/../desktop_harness/harness.sh"
start_xvfb

# The relay: listens where an X server would (display_socket.py) and carries every connection
# to the test's Xvfb. SIGUSR1 holds what clients send (logging "held" once something waits),
# SIGUSR2 lets it through again; what the server sends always goes.
python3 - "$work/relay.log" "/tmp/.X11-unix/X${DISPLAY#:}" "$1" "$harness_dir" <<'PYTHON' &
import select, signal, socket, sys, threading, time

sys.path.insert(0, sys.argv[4])
from display_socket import listening_display

log = open(sys.argv[1], "w", buffering=1)
server_path = sys.argv[2]
held = threading.Event()
if sys.argv[3] == "while-opening":
    held.set()
signal.signal(signal.SIGUSR1, lambda *_: held.set())
signal.signal(signal.SIGUSR2, lambda *_: held.clear())


def carry(client):
    server = socket.socket(socket.AF_UNIX)
    server.connect(server_path)
    said_held = False
    try:
        while True:
            ready, _, _ = select.select([client, server], [], [], 0.02)
            if server in ready:
                data = server.recv(65536)
                if not data:
                    return
                client.sendall(data)
            if client in ready:
                if held.is_set():
                    if not said_held:
                        print("held", file=log)
                        said_held = True
                    time.sleep(0.01)
                    continue
                said_held = False
                data = client.recv(65536)
                if not data:
                    return
                server.sendall(data)
    except OSError:
        pass
    finally:
        client.close()
        server.close()


with listening_display(log) as listener:
    while True:
        client = listener.accept()[0]
        threading.Thread(target=carry, args=(client,), daemon=True).start()
PYTHON
relay_pid=$!
helper_pids+=("$relay_pid")
wait_for_stand_in_display "$work/relay.log" "$relay_pid"
relay_display=$stand_in_display

# The intro has taken the signal: it is no longer pending (its handler ran as it was taken).
signal_taken() {
    local pending
    pending=$(awk '/^(SigPnd|ShdPnd):/ { print $2 }' "/proc/$intro_pid/status")
    [ "$pending" = "$(printf '%016x\n%016x' 0 0)" ]
}

# The intro is stopped (SIGSTOP taken), so that the time from here on is time stopped.
stopped() { [ "$(awk '{ print $3 }' "/proc/$intro_pid/stat")" = T ]; }

case "$1" in
    while-opening)
        start_intro DISPLAY="$relay_display"
        wait_until "the intro did not wait for its display" grep -q -x held "$work/relay.log"
        kill -STOP "$intro_pid"
        wait_until "the intro did not stop" stopped
        # The length of the stop is the stimulus itself, so it is time that must pass:
        # longer than the 5 s the display has to answer.
        sleep 6
        kill -USR2 "$relay_pid"
        kill -CONT "$intro_pid"
        wait_for_window
        press Escape
        ;;
    while-ending)
        start_intro DISPLAY="$relay_display"
        wait_for_window
        wait_for_frames 5
        kill -USR1 "$relay_pid"
        wait_until "the intro did not wait for its display" grep -q -x held "$work/relay.log"
        kill -TERM "$intro_pid"
        wait_until "the intro did not take its break signal" signal_taken
        kill -STOP "$intro_pid"
        wait_until "the intro did not stop" stopped
        # The stimulus again: a stop longer than the 750 ms an end may take.
        sleep 1.5
        kill -USR2 "$relay_pid"
        kill -CONT "$intro_pid"
        ;;
    *)
        fail "no such case: $1"
        ;;
esac
expect_asked_end
if grep -q -E "does not answer|stopped answering" "$work/stderr"; then
    fail "the time stopped was taken for a display that does not answer"
fi
