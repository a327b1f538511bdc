#!/usr/bin/env python3
"""make screenshots runs the picture program outside ctest, in the
developer's own session: it must reach no session bus, so that the pictures
show the fixture home alone.  Both places a bus is found (the address, and
XDG_RUNTIME_DIR/bus) are listening sockets here; nothing may connect.
Usage: screenshots_bus.py GUI_SCREENSHOTS OUT_DIR"""
import os
import socket
import subprocess
import sys
import tempfile


def listener(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(path)
    s.listen(8)
    s.setblocking(False)
    return s


def connected(s):
    try:
        s.accept()[0].close()
        return True
    except BlockingIOError:
        return False


with tempfile.TemporaryDirectory() as work:
    run = os.path.join(work, "run")
    os.mkdir(run, 0o700)
    address = listener(os.path.join(work, "bus"))
    runtime = listener(os.path.join(run, "bus"))
    env = dict(os.environ,
               DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(work, "bus"),
               XDG_RUNTIME_DIR=run)
    done = subprocess.run([sys.argv[1], sys.argv[2]], env=env, timeout=60)
    reached = [name for name, s in (("the address", address), ("XDG_RUNTIME_DIR", runtime))
               if connected(s)]
    if reached:
        print("gui.screenshots_bus: the pictures reached the bus of " + " and ".join(reached),
              file=sys.stderr)
        sys.exit(1)
    sys.exit(done.returncode)
