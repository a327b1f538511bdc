#!/bin/sh
# Configures, builds and tests a tree with Qt 6 hidden from CMake (the noqt
# preset): the library, the tool and their tests stand without the window,
# and CMake says the window is left out.
# Usage: check_without_qt.sh SOURCE_DIR
set -eu
cd "$1"
fail() { echo "build without Qt: $*" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT

cmake --preset noqt >"$log" 2>&1 || { cat "$log" >&2; fail "configure"; }
cat "$log"
grep -q "the desktop window tarnwick-env-gui is left out" "$log" ||
  fail "CMake did not say that the window is left out"
cmake --build --preset noqt
[ ! -e build/noqt/tools/tarnwick-env-gui/tarnwick-env-gui ] || fail "the window was built"
[ -x build/noqt/tools/tarnwick-env/tarnwick-env ] || fail "the tool was not built"
ctest --preset noqt
