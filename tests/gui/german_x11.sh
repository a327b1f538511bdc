#!/bin/sh
# The real window under Xvfb in German: started with LANGUAGE=de and
# LANG=de_DE.UTF-8 as a German desktop starts it, it loads the catalog built
# beside it and shows its German title; with LANG=C.UTF-8, the English one.
# Usage: german_x11.sh WINDOW
set -eu
gui=$1

for p in Xvfb xauth xdotool timeout; do
  command -v "$p" >/dev/null ||
    { echo "gui.german: needs $p (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
xvfb='' window=''

finish() {
  status=$1
  set +e
  [ -n "$window" ] && kill "$window" 2>/dev/null && wait "$window"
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

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY="$work/Xauthority"
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"
timeout 60 Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1024x768x24 \
  3>"$work/display" 2>"$work/xvfb.err" &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 50 ] || { echo "gui.german: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
xauth -q add "$DISPLAY" . "$cookie"

# Starts the window with the given locale variables and waits for TITLE.
shows_title() {  # TITLE VAR=VALUE...
  title=$1; shift
  env -i HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" PATH=/usr/bin:/bin \
    DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" QT_QPA_PLATFORM=xcb "$@" \
    timeout 30 "$gui" 2>"$work/window.err" &
  window=$!
  timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null ||
    { echo "gui.german: no window titled \"$title\" with $*" >&2; exit 1; }
  kill "$window" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
  window=''
}

shows_title Umgebungsvariablen LANG=de_DE.UTF-8 LANGUAGE=de
shows_title Umgebungsvariablen LANG=C.UTF-8 LANGUAGE=de
shows_title "Environment Variables" LANG=C.UTF-8
echo "gui.german: the window is German under LANGUAGE=de, English under C.UTF-8"
