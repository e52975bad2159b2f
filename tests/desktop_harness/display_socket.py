"""A Unix socket where an X server's would be, for the tests' stand-ins for a display.

listening_display(log) takes a free display number as an X server does (its lock file made
exclusively, which keeps every other server off it), listens there and writes the number as
the first line of `log`; the lock and the socket go when the process ends by SIGTERM.
"""
import contextlib
import os
import signal
import socket
import sys


@contextlib.contextmanager
def listening_display(log):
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
        yield listener
    finally:
        os.unlink(path)
        os.unlink(lock)
