# The X server the window's X11 tests run it under, and what they share
# around it; sourced by them after they set x11_test to their name, which
# begins every message.
#   x11_require PROGRAM...  fails unless each is on PATH
#   x11_start SECONDS SCREEN  a work directory ($work: home/, run/), cleaned
#       up at exit, and Xvfb for at most SECONDS on a screen of SCREEN
#       (WIDTHxHEIGHTxDEPTH), DISPLAY and XAUTHORITY exported for it
#   x11_env VAR=VALUE... COMMAND...  COMMAND with only the session's
#       environment (a home under $work, the display) and the VARs, in the
#       place of the shell that calls it: call it in the background or in
#       $(...), so that $! is COMMAND's own and a kill reaches it
#   fail MESSAGE, poll CHECK...
# A script that starts the window defines stop_window, which the cleanup
# calls first; window.err and xvfb.err in $work are shown when a run fails.
# shellcheck shell=sh
: "${x11_test:?set x11_test to the name of the test before sourcing x11_session.sh}"

fail() {
  echo "$x11_test: $*" >&2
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

x11_require() {
  for p in "$@"; do
    command -v "$p" >/dev/null || fail "needs $p (scripts/install-deps.sh installs it)"
  done
}

stop_window() { :; }

x11_finish() {
  status=$1
  set +e
  stop_window
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb"
  if [ "$status" -ne 0 ]; then
    for f in window.err xvfb.err; do
      [ -s "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}

x11_start() {  # SECONDS SCREEN
  work=$(mktemp -d)
  mkdir -p "$work/home" "$work/run"
  chmod 700 "$work/run"
  xvfb=''
  trap 'x11_finish $?' EXIT
  trap 'exit 1' HUP INT TERM
  # The server reads its cookies when it starts, before it has picked a
  # display number; the clients' entry for that number is added once it is
  # known.
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export XAUTHORITY="$work/Xauthority"
  : >"$XAUTHORITY"
  xauth -q add :0 . "$cookie"
  timeout "$1" Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 "$2" \
    3>"$work/display" 2>"$work/xvfb.err" &
  xvfb=$!
  poll x11_display_ready
  display=$(cat "$work/display")
  export DISPLAY=":$display"
  xauth -q add "$DISPLAY" . "$cookie"
}

x11_display_ready() { [ -s "$work/display" ] || { echo "Xvfb did not start"; return 1; }; }

x11_env() {
  exec env -i HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" \
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb "$@"
}
