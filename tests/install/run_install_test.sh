#!/bin/sh
# Installs the build into a staging prefix, checks what it holds, builds the
# C example against it through pkg-config and through find_package, runs
# both, the installed tool, the window (when built) and the Python host (the
# Debian packages have their own test, tests/package).
# Usage: run_install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
export HOME=$work/home XDG_DATA_HOME=
mkdir -p "$HOME"

fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage" >"$work/install.log"
libdir=$(sed -n 's/^libdir=\${prefix}\///p' "$stage"/lib*/pkgconfig/tarnwick_env.pc)
[ -n "$libdir" ] || fail "no libdir in tarnwick_env.pc"
for f in "$libdir/libtarnwick_env.so.0.1.0" "include/tarnwick_env.h" \
         "$libdir/pkgconfig/tarnwick_env.pc" "$libdir/cmake/tarnwick_env/tarnwick_envConfig.cmake" \
         "$libdir/cmake/tarnwick_env/tarnwick_envConfigVersion.cmake" \
         "bin/tarnwick-env" "share/man/man1/tarnwick-env.1" \
         "share/bash-completion/completions/tarnwick-env" \
         "share/zsh/vendor-completions/_tarnwick-env" \
         "share/fish/vendor_completions.d/tarnwick-env.fish"; do
  [ -e "$stage/$f" ] || fail "missing $f"
done
[ "$(readlink "$stage/$libdir/libtarnwick_env.so")" = libtarnwick_env.so.0 ] || fail "no .so link"
[ "$(readlink "$stage/$libdir/libtarnwick_env.so.0")" = libtarnwick_env.so.0.1.0 ] || fail "no SONAME link"

# The installed tool finds the installed library by itself.
"$stage/bin/tarnwick-env" --version | grep -q '^tarnwick-env 0\.1\.0$' || fail "tool --version"
"$stage/bin/tarnwick-env" list user --json | grep -q '^{"scope":"user"' || fail "tool list"
if command -v groff >/dev/null 2>&1; then
  groff -man -Tutf8 -ww -z "$stage/share/man/man1/tarnwick-env.1" 2>"$work/man.log" || fail "man page"
  [ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man page warnings"; }
fi

# bash-completion and fish find the completions under the prefix's data
# directory (zsh's vendor directory is in Debian's fpath, not found this way).
if [ -f /usr/share/bash-completion/bash_completion ]; then
  XDG_DATA_DIRS="$stage/share" timeout 20 bash --norc --noprofile -c \
    '. /usr/share/bash-completion/bash_completion; _completion_loader tarnwick-env; complete -p tarnwick-env' \
    >/dev/null 2>&1 || fail "bash-completion does not load the installed completion"
fi
if command -v fish >/dev/null 2>&1; then
  PATH="$stage/bin:$PATH" XDG_DATA_DIRS="$stage/share" XDG_CONFIG_HOME="$HOME/.config" \
    timeout 20 fish -c 'complete -C "tarnwick-env pa"' | grep -q '^path' ||
    fail "fish does not load the installed completion"
fi

# The window, when it was built: its data files, and it finds the installed
# library by itself too, without a display.
if [ -e "$build/tools/tarnwick-env-gui/tarnwick-env-gui" ]; then
  for f in bin/tarnwick-env-gui share/man/man1/tarnwick-env-gui.1 \
           share/applications/org.tarnwick.EnvEditor.desktop \
           share/metainfo/org.tarnwick.EnvEditor.metainfo.xml \
           share/icons/hicolor/scalable/apps/org.tarnwick.EnvEditor.svg; do
    [ -e "$stage/$f" ] || fail "missing $f"
  done
  env -u DISPLAY -u WAYLAND_DISPLAY "$stage/bin/tarnwick-env-gui" --version |
    grep -q '^tarnwick-env-gui 0\.1\.0$' || fail "window --version"
fi

sh "$src/tests/install/check_hosts.sh" "$stage" "$libdir" "$src" "$work"

echo "install test: staged install, completions, pkg-config and find_package builds and the Python host all good"
