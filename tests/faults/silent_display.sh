#!/usr/bin/env bash
# A display that takes the connection and never answers (here a Unix socket where an X server's
# would be, which takes connections and reads nothing): the intro gives up by itself, says
# that the display does not answer and ends with status 1, as for a display that cannot be
# opened; a break signal meanwhile ends it with status 1 too, no show having run.
#   silent_display.sh alone|break
source "$(dirname "$0")/../desktop_harness/harness.sh"

# Takes a free display number as an X server would (its lock file made exclusively, which
# keeps every other server off it), listens there, says the number, then "connected" for each
# connection it takes; it never answers one.
python3 - "$work/listener.log" <<'EOF' &
import os, signal, socket, sys

log = open(sys.argv[1], "w", buffering=1)
for number in range(600, 1000):
    lock = f"/tmp/.X{number}-lock"
    path = f"/tmp/.X11-unix/X{number}"
    try:
        fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except FileExistsError:
        continue
    if os.path.exists(path):
        os.close(fd)
        os.unlink(lock)
        continue
    os.write(fd, b"%10d\n" % os.getpid())
    os.close(fd)
    break
else:
    sys.exit("no free display number")
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
os.makedirs("/tmp/.X11-unix", exist_ok=True)
listener = socket.socket(socket.AF_UNIX)
try:
    listener.bind(path)
    listener.listen(8)
    print(number, file=log)
    taken = []
    while True:
        taken.append(listener.accept()[0])
        print("connected", file=log)
finally:
    os.unlink(path)
    os.unlink(lock)
EOF
helper_pids+=($!)
listening() {
    [ -s "$work/listener.log" ] && return 0
    kill -0 "${helper_pids[0]}" 2>/dev/null || fail "the silent display did not start"
    return 1
}
wait_until "the silent display did not start" listening
DISPLAY=":$(head -n 1 "$work/listener.log")"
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
