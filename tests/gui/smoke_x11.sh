#!/bin/sh
# One run of the real window under a real X server (Xvfb), driven by key
# presses and then by the mouse alone, sent through XTEST, as a user would
# drive it.  The offscreen platform of gui.window cannot show what this
# catches: which window has the keyboard focus, whether the keys reach the
# dialogs, whether a click lands on the control it was meant for.  Where a
# control is comes from the accessibility tree (AT-SPI, on the run's own
# session bus), found by the name a screen reader says, so the run proves
# those names too.
# There is no window manager, so nothing gives the focus back to the main
# window when a dialog closes: the script does, as a user clicking it would.
# Then the files on disk are checked, and read back by the command-line tool.
# Usage: smoke_x11.sh WINDOW TOOL
set -eu
gui=$1 tool=$2
x11_test=gui.smoke
# shellcheck source=tests/gui/x11_session.sh
. "$(dirname "$0")/x11_session.sh"

x11_require Xvfb xauth xdotool dbus-run-session dbus-send timeout python3
# Debian's own interpreter, which sees python3-pyatspi.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  fail "needs python3-pyatspi (scripts/install-deps.sh installs it)"

# The window runs inside the session job; its own pid is written once it
# starts.
job=''
stop_window() {
  [ -n "$job" ] || return 0
  [ -s "$work/window.pid" ] && kill "$(cat "$work/window.pid")" 2>/dev/null
  wait "$job"
}

# ---- The X server and the session -------------------------------------------

x11_start 120 1280x1024x24
home=$work/home data=$work/home/.local/share/Quillmere
bin1=$work/bin1 bin2=$work/bin2 bin3=$work/bin3
mkdir -p "$bin1" "$bin2" "$bin3"

# The window's whole environment (the tool's too): a home of its own, and a
# PATH of three directories made here.  Like x11_env, it takes the place of
# the shell it is called in.
window_path=$bin1:$bin2:$bin3:/usr/bin:/bin
session_env() {
  x11_env XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
    PATH="$window_path" LANG=C.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
}

# The session bus is the run's own; its address is kept for the look-ups in
# the accessibility tree.  Qt joins the accessibility bus only when one is
# there as it starts: asking for its address starts it first.
# shellcheck disable=SC2016 # expanded by the inner shell
session_env timeout 60 dbus-run-session -- \
  sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$4" &&
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress >/dev/null &&
    echo $$ >"$1" && exec "$2" 2>"$3"' \
  sh "$work/window.pid" "$gui" "$work/window.err" "$work/bus" 2>"$work/dbus.err" &
job=$!

# ---- Keys and windows -----------------------------------------------------------

xdo() { timeout 10 xdotool "$@"; }

# The title names the scope ("Environment Variables — User"), the dash
# matched as any bytes whatever the locale.
main=$(xdo search --sync --onlyvisible --name '^Environment Variables .* User$') ||
  fail "the window did not appear"
focus_main() { xdo windowfocus --sync "$main" || fail "cannot focus the window"; }

has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] ||
    { echo "the \"$2\" dialog did not get the keyboard focus"; return 1; }
}
is_gone() {
  ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 ||
    { echo "the \"$1\" dialog is still open"; return 1; }
}
# Waits for the dialog titled $1, which Qt gives the focus on its own.
dialog_opens() {
  dialog=$(xdo search --sync --onlyvisible --name "^$1\$") || fail "no \"$1\" dialog"
  poll has_focus "$dialog" "$1"
}
dialog_closes() {
  poll is_gone "$1"
  focus_main
}
has_quit() {
  ! kill -0 "$(cat "$work/window.pid")" 2>/dev/null || { echo "Ctrl+Q did not quit"; return 1; }
}

# ---- What is on disk ------------------------------------------------------------

stored_is() {  # NAME VALUE: the user store holds NAME=VALUE
  got=$(python3 -c '
import json, sys
vars = json.load(open(sys.argv[1]))["vars"]
found = [v["value"] for v in vars if v["name"] == sys.argv[2]]
if not found:
    sys.exit(1)
print(found[-1], end="")' "$data/user-env.json" "$1" 2>/dev/null) ||
    { echo "the store holds no $1"; return 1; }
  [ "$got" = "$2" ] || { echo "the store holds $1='$got', not '$2'"; return 1; }
}
exported_is() {  # NAME VALUE: a shell that sources the export script has NAME=VALUE exported
  # shellcheck disable=SC2016 # expanded by the inner shell
  got=$(env -i PATH=/usr/bin:/bin sh -c '. "$1" && printenv "$2"' sh \
    "$data/exports/user-env.sh" "$1") || { echo "the export script exports no $1"; return 1; }
  [ "$got" = "$2" ] || { echo "the export script exports $1='$got', not '$2'"; return 1; }
}
tool_reads() {  # NAME VALUE
  got=$(session_env "$tool" get user "$1") || { echo "tarnwick-env get user $1 failed"; return 1; }
  [ "$got" = "$2" ] || { echo "tarnwick-env get user $1 reads '$got', not '$2'"; return 1; }
}
backups_are() {  # N
  n=$(find "$data/backups" -name '*.json' 2>/dev/null | wc -l)
  [ "$n" -eq "$1" ] || { echo "$n backups, not $1"; return 1; }
}

# ---- Two variables added, applied as one change ---------------------------------

focus_main
# Ctrl+N: the Name field has the focus, Tab goes on to the Value field; Alt+M
# makes it multi-line, keeping what was typed, where Return is a new line and
# Ctrl+Return confirms.
xdo key ctrl+n
dialog_opens "New Variable"
xdo type TW_SMOKE
xdo key Tab
xdo type 'one two'
xdo key alt+m
sleep 0.5  # the box toggles as its click animation ends
xdo key Return
xdo type 'three=4'
xdo key ctrl+Return
dialog_closes "New Variable"
# Return in the Name field confirms too, keeping the value typed.
xdo key ctrl+n
dialog_opens "New Variable"
xdo type TW_SMOKE_TWO
xdo key Tab
xdo type second
xdo key shift+Tab Return
dialog_closes "New Variable"
xdo key ctrl+s

value=$(printf 'one two\nthree=4')
for check in stored_is exported_is tool_reads; do
  poll "$check" TW_SMOKE "$value"
  poll "$check" TW_SMOKE_TWO second
done
poll backups_are 1

# ---- PATH entries moved, applied as one change ----------------------------------

# Ctrl+2: the PATH page, its list focused.  From bin1 bin2 bin3 /usr/bin /bin:
# Home selects bin1, Alt+Down moves it below bin2; Down selects bin3, Alt+Down
# moves it below /usr/bin; Home selects bin2, Alt+Down moves it below bin1.
# Home first, not Down: the list's first row is current once it has the
# focus, though not highlighted, so a first Down selects the second row.
# bin1 comes from the environment the window was started in: moving it stores
# the whole PATH, which the window asks about first (Cancel the default);
# Alt+M moves it, and the moves after it store nothing more and ask nothing.
xdo key ctrl+2
xdo key Home alt+Down
dialog_opens "Store the Whole PATH"
xdo key alt+m
dialog_closes "Store the Whole PATH"
xdo key Down alt+Down Home alt+Down
xdo key ctrl+s

moved=$bin1:$bin2:/usr/bin:$bin3:/bin
for check in stored_is exported_is tool_reads; do
  poll "$check" PATH "$moved"
done
poll backups_are 2

# ---- The mouse alone: New, a double-click, the context menu, Apply ------------

# The centre of the showing control of ROLE named NAME, in screen
# coordinates, from the window's accessibility tree.
cat >"$work/locate.py" <<'PY'
import sys
import pyatspi

role, name = sys.argv[1], sys.argv[2]


def showing(a):
    return a.getState().contains(pyatspi.STATE_SHOWING)


def find(root):
    # Depth first, past hidden subtrees (the pages not in view).
    stack = [root]
    while stack:
        a = stack.pop()
        try:
            if a.getRoleName() == role and a.name == name and showing(a):
                return a
            if a is not root and not showing(a):
                continue
            stack.extend(a.getChildAtIndex(i) for i in range(a.childCount - 1, -1, -1))
        except Exception:  # a control gone while the tree is read
            continue
    return None


desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == "tarnwick-env-gui":
        found = find(app)
        if found is not None:
            e = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(e.x + e.width // 2, e.y + e.height // 2)
            sys.exit(0)
print(f"no {role} named '{name}' is showing")
sys.exit(1)
PY
# A popup menu is no child of the window's tree: the item named $1 of the
# next one that shows, found when it says it shows; $2 is made once it
# listens.
cat >"$work/menu_item.py" <<'PY'
import sys
import pyatspi

name, ready = sys.argv[1], sys.argv[2]
found = []


def shows(event):
    try:
        if event.detail1 != 1 or event.source.getRoleName() != "popup menu":
            return
        for i in range(event.source.childCount):
            item = event.source.getChildAtIndex(i)
            if item is not None and item.name == name:
                e = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                found.append(f"{e.x + e.width // 2} {e.y + e.height // 2}")
                break
        else:
            found.append(None)
    except Exception:  # the menu gone while it is read
        found.append(None)
    pyatspi.Registry.stop()


pyatspi.Registry.registerEventListener(shows, "object:state-changed:showing")
open(ready, "w").close()
pyatspi.Registry.start()
if not found or found[0] is None:
    print(f"the menu that opened has no item named '{name}'")
    sys.exit(1)
print(found[0])
PY
bus=$(cat "$work/bus")
locate() {  # ROLE NAME
  session_env DBUS_SESSION_BUS_ADDRESS="$bus" timeout 10 /usr/bin/python3 "$work/locate.py" "$1" "$2"
}
# Clicks the control once it shows: button 1 unless $4, $3 clicks in a row.
click_on() {  # ROLE NAME [CLICKS [BUTTON]]
  poll locate "$1" "$2"
  # shellcheck disable=SC2086 # "X Y", two words
  xdo mousemove --sync $why click --repeat "${3:-1}" --delay 80 "${4:-1}" ||
    fail "cannot click the $1 \"$2\""
}
not_stored() {  # NAME: the user store holds no NAME
  ! grep -q "\"name\": \"$1\"" "$data/user-env.json" || { echo "the store still holds $1"; return 1; }
}

click_on "page tab" Variables
# New: typed into the dialog, confirmed with its OK button.
click_on "push button" New
dialog_opens "New Variable"
xdo type TW_MOUSE
xdo key Tab
xdo type 'by mouse'
click_on "push button" OK
dialog_closes "New Variable"
# A double-click on its row edits it: a click in the value puts the cursor
# there, End at the value's end.
click_on "table cell" TW_MOUSE 2
dialog_opens "Edit Variable"
click_on text Value
xdo key End
xdo type ' twice'
click_on "push button" OK
dialog_closes "Edit Variable"
# The context menu of a stored row: Delete.
session_env DBUS_SESSION_BUS_ADDRESS="$bus" timeout 10 /usr/bin/python3 "$work/menu_item.py" \
  "Delete Variable" "$work/menu.ready" >"$work/menu.at" 2>&1 &
menu=$!
listens() { [ -e "$work/menu.ready" ] || { echo "the menu's look-up does not start"; return 1; }; }
poll listens
click_on "table cell" TW_SMOKE_TWO 1 3
wait "$menu" || fail "$(cat "$work/menu.at")"
# shellcheck disable=SC2046 # "X Y", two words
xdo mousemove --sync $(cat "$work/menu.at") click 1 || fail "cannot click the menu's Delete"
click_on "push button" Apply

for check in stored_is exported_is tool_reads; do
  poll "$check" TW_MOUSE 'by mouse twice'
done
poll not_stored TW_SMOKE_TWO
poll backups_are 3

# ---- Ctrl+Q, nothing pending: the window closes without asking ----------------

xdo key ctrl+q
poll has_quit
status=0
wait "$job" || status=$?
job=
[ "$status" -eq 0 ] || fail "the window exited with status $status"
