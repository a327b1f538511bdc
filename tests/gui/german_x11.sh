#!/bin/sh
# The real window under Xvfb in German: started with LANGUAGE=de and
# LANG=de_DE.UTF-8 as a German desktop starts it, it loads the catalog built
# beside it and shows its German title; with LANG=C.UTF-8, the English one.
# Usage: german_x11.sh WINDOW
set -eu
gui=$1
x11_test=gui.german
# shellcheck source=tests/gui/x11_session.sh
. "$(dirname "$0")/x11_session.sh"

x11_require Xvfb xauth xdotool timeout
window=''
stop_window() { [ -n "$window" ] && kill "$window" 2>/dev/null && wait "$window"; }
x11_start 60 1024x768x24

# Starts the window with the given locale variables and waits for TITLE.
shows_title() {  # TITLE VAR=VALUE...
  title=$1; shift
  x11_env PATH=/usr/bin:/bin "$@" timeout 30 "$gui" 2>"$work/window.err" &
  window=$!
  timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null ||
    { echo "gui.german: no window titled \"$title\" with $*" >&2; exit 1; }
  kill "$window" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
  window=''
}

# The title names the scope after a dash, matched as any bytes.
shows_title "Umgebungsvariablen .* Benutzer" LANG=de_DE.UTF-8 LANGUAGE=de
shows_title "Umgebungsvariablen .* Benutzer" LANG=C.UTF-8 LANGUAGE=de
shows_title "Environment Variables .* User" LANG=C.UTF-8
echo "gui.german: the window is German under LANGUAGE=de, English under C.UTF-8"
