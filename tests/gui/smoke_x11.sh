#!/bin/sh
# One run of the real window under a real X server (Xvfb), driven only by key
# presses sent through XTEST, as a user at the keyboard would drive it.  The
# offscreen platform of gui.window cannot show what this catches: which
# window has the keyboard focus, and whether the keys reach the dialogs.
# There is no window manager, so nothing gives the focus back to the main
# window when a dialog closes: the script does, as a user clicking it would.
# Then the files on disk are checked, and read back by the command-line tool.
# Usage: smoke_x11.sh WINDOW TOOL
set -eu
gui=$1 tool=$2

for p in Xvfb xauth xdotool dbus-run-session timeout python3; do
  command -v "$p" >/dev/null ||
    { echo "gui.smoke: needs $p (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
home=$work/home data=$work/home/.local/share/Quillmere
bin1=$work/bin1 bin2=$work/bin2 bin3=$work/bin3
mkdir -p "$home" "$work/run" "$bin1" "$bin2" "$bin3"
chmod 700 "$work/run"
xvfb='' job=''

finish() {
  status=$1
  set +e
  if [ -n "$job" ]; then
    [ -s "$work/window.pid" ] && kill "$(cat "$work/window.pid")" 2>/dev/null
    wait "$job"
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb"
  if [ "$status" -ne 0 ]; then
    for f in window.err xvfb.err; do
      [ -s "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap 'finish $?' EXIT
trap 'exit 1' HUP INT TERM

fail() {
  echo "gui.smoke: $*" >&2
  exit 1
}

# Runs the check "$@" every 0.1 s until it passes; after 5 s, fails with what
# the check printed last.
poll() {
  deadline=$(($(date +%s) + 5))
  while ! why=$("$@" 2>&1); do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$why"
    sleep 0.1
  done
}

# ---- The X server and the session -------------------------------------------

# The server reads its cookies when it starts, before it has picked a display
# number; the clients' entry for that number is added once it is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY="$work/Xauthority"
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"
timeout 120 Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 \
  3>"$work/display" 2>"$work/xvfb.err" &
xvfb=$!
display_ready() { [ -s "$work/display" ] || { echo "Xvfb did not start"; return 1; }; }
poll display_ready
n=$(cat "$work/display")
export DISPLAY=":$n"
xauth -q add "$DISPLAY" . "$cookie"

# The window's whole environment (the tool's too): a home of its own, and a
# PATH of three directories made here.
window_path=$bin1:$bin2:$bin3:/usr/bin:/bin
session_env() {
  env -i HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
    XDG_RUNTIME_DIR="$work/run" PATH="$window_path" LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb "$@"
}

# shellcheck disable=SC2016 # expanded by the inner shell
session_env timeout 60 dbus-run-session -- \
  sh -c 'echo $$ >"$1" && exec "$2" 2>"$3"' sh "$work/window.pid" "$gui" "$work/window.err" \
  2>"$work/dbus.err" &
job=$!

# ---- Keys and windows -----------------------------------------------------------

xdo() { timeout 10 xdotool "$@"; }

main=$(xdo search --sync --onlyvisible --name '^Environment Variables$') ||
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

# ---- Ctrl+Q, nothing pending: the window closes without asking ----------------

xdo key ctrl+q
poll has_quit
status=0
wait "$job" || status=$?
job=
[ "$status" -eq 0 ] || fail "the window exited with status $status"
