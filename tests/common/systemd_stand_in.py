'''A python3-dbusmock template standing in for the systemd user manager.

Run as /usr/bin/python3 -m dbusmock --session --template <this file>
--parameters '{"dir": D, "environment": ["NAME=value", ...]}'.  It offers
org.freedesktop.systemd1.Manager's UnsetAndSetEnvironment and keeps the
Environment property as the real manager would; after each call it appends
the call to D/manager-calls.jsonl and writes the environment to
D/manager-env (NUL-separated NAME=value), so tests can read both without a bus client.
Like the real manager it refuses the whole call when one of the names to
unset or one of the assignments is not valid.  "environment": null leaves
the property out, so that reading it fails; "hang": true makes
UnsetAndSetEnvironment answer only after the callers' timeout, and
"refuse": true makes it refuse every call that unsets a name.
'''

import os

import dbus

BUS_NAME = 'org.freedesktop.systemd1'
MAIN_OBJ = '/org/freedesktop/systemd1'
MAIN_IFACE = 'org.freedesktop.systemd1.Manager'
SYSTEM_BUS = False

UNSET_AND_SET = '''
import json, os, re, time
if HANG:
    time.sleep(8)
# A test that wants the next call refused for who sent it, not for what.
deny = os.path.join(STATE_DIR, 'deny-next')
if os.path.exists(deny):
    os.remove(deny)
    raise dbus.exceptions.DBusException('Access denied',
                                        name='org.freedesktop.DBus.Error.AccessDenied')
valid = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')
if REFUSE and len(args[0]) > 0:
    raise dbus.exceptions.DBusException('Invalid environment variable names or assignments',
                                        name='org.freedesktop.DBus.Error.InvalidArgs')
for n in args[0]:
    if not valid.match(str(n).split('=', 1)[0]):
        raise dbus.exceptions.DBusException('Invalid environment variable names or assignments',
                                            name='org.freedesktop.DBus.Error.InvalidArgs')
for a in args[1]:
    if '=' not in str(a) or not valid.match(str(a).split('=', 1)[0]):
        raise dbus.exceptions.DBusException('Invalid environment variable names or assignments',
                                            name='org.freedesktop.DBus.Error.InvalidArgs')
# Plain loops: the code runs through exec, where a comprehension cannot see
# the names assigned here.
drop = set()
for n in args[0]:
    drop.add(str(n))
for a in args[1]:
    drop.add(str(a).split('=', 1)[0])
env = []
for e in self.props[IFACE]['Environment']:
    if str(e).split('=', 1)[0] not in drop:
        env.append(str(e))
for a in args[1]:
    env.append(str(a))
self.props[IFACE]['Environment'] = dbus.Array(env, signature='s')
call = {'unset': [], 'set': []}
for n in args[0]:
    call['unset'].append(str(n))
for a in args[1]:
    call['set'].append(str(a))
with open(os.path.join(STATE_DIR, 'manager-calls.jsonl'), 'a') as f:
    f.write(json.dumps(call) + '\\n')
data = b''
for e in env:
    data += os.fsencode(e) + b'\\0'
tmp = os.path.join(STATE_DIR, 'manager-env.tmp')
with open(tmp, 'wb') as f:
    f.write(data)
os.rename(tmp, os.path.join(STATE_DIR, 'manager-env'))
'''


def load(mock, parameters):
    state_dir = parameters['dir']
    environment = parameters.get('environment', [])
    code = 'IFACE = %r\nSTATE_DIR = %r\nHANG = %r\nREFUSE = %r\n' % (
        MAIN_IFACE, state_dir, bool(parameters.get('hang', False)),
        bool(parameters.get('refuse', False))) + UNSET_AND_SET
    mock.AddMethods(MAIN_IFACE, [('UnsetAndSetEnvironment', 'asas', '', code)])
    if environment is None:
        environment = []
    else:
        mock.AddProperty(MAIN_IFACE, 'Environment', dbus.Array(environment, signature='s'))
    with open(os.path.join(state_dir, 'manager-env'), 'wb') as f:
        f.write(b''.join(os.fsencode(e) + b'\0' for e in environment))
