'''A D-Bus-activated probe and a small bus client for the session-bus tests.

  bus_probe.py serve OUT      (the probe service's Exec) writes its
                              environment to OUT (NUL-separated
                              NAME=value), then takes the name
                              org.tarnwick.Probe and exits
  bus_probe.py start          activates the probe (StartServiceByName) after
                              waiting for any earlier one to be gone
  bus_probe.py wait NAME      waits until NAME has an owner
Run with /usr/bin/python3, which sees Debian's python3-dbus.
'''

import os
import sys
import time

import dbus

PROBE = 'org.tarnwick.Probe'


def bus_proxy():
    bus = dbus.SessionBus()
    return dbus.Interface(bus.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus'),
                          'org.freedesktop.DBus')


def wait_owner(name, owned, seconds=20):
    proxy = bus_proxy()
    deadline = time.monotonic() + seconds
    while bool(proxy.NameHasOwner(name)) != owned:
        if time.monotonic() > deadline:
            sys.exit('timed out waiting for %s' % name)
        time.sleep(0.02)
    return proxy


def main():
    cmd = sys.argv[1]
    if cmd == 'serve':
        out = sys.argv[2]
        with open(out + '.tmp', 'wb') as f:
            f.write(b''.join(k + b'=' + v + b'\0' for k, v in os.environb.items()))
        os.rename(out + '.tmp', out)
        bus = dbus.SessionBus()
        bus.request_name(PROBE)
    elif cmd == 'start':
        proxy = wait_owner(PROBE, False)
        proxy.StartServiceByName(PROBE, dbus.UInt32(0))
    elif cmd == 'wait':
        wait_owner(sys.argv[2], True)


if __name__ == '__main__':
    main()
