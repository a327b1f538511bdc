#!/bin/sh
# Installs the build into a staging prefix, checks what it holds, builds the
# C example against it through pkg-config and through find_package, runs
# both, the installed tool and the Python host, and builds the Debian package.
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
         "bin/tarnwick-env" "share/man/man1/tarnwick-env.1"; do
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

# pkg-config
export PKG_CONFIG_PATH="$stage/$libdir/pkgconfig"
cc -std=c99 -Wall -Wextra -Werror "$src/examples/minimal_host.c" \
   $(pkg-config --cflags --libs tarnwick_env) -Wl,-rpath,"$stage/$libdir" -o "$work/host_pc"
"$work/host_pc" | grep -q 'holds TARNWICK_EXAMPLE' || fail "pkg-config host"

# find_package(tarnwick_env) and the target tarnwick_env::tarnwick_env
cmake -S "$src/examples/cmake_host" -B "$work/cmake_host" -G Ninja \
      -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_BUILD_RPATH="$stage/$libdir" >"$work/cmake.log"
cmake --build "$work/cmake_host" >>"$work/cmake.log"
"$work/cmake_host/minimal_host" | grep -q 'holds TARNWICK_EXAMPLE' || fail "find_package host"

# The Python host loads the library by name.
LD_LIBRARY_PATH="$stage/$libdir" python3 "$src/examples/python_host.py" >"$work/python.log" ||
  { cat "$work/python.log" >&2; fail "python host"; }
grep -q 'PY_HOST is first' "$work/python.log" || fail "python host did not restore"

# The Debian package holds the same files under /usr.
(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb -c "$deb" >"$work/deb.txt"
for f in ./usr/bin/tarnwick-env ./usr/include/tarnwick_env.h ./usr/share/man/man1/tarnwick-env.1; do
  grep -q " $f\$" "$work/deb.txt" || fail "package lacks $f"
done
grep -q 'libtarnwick_env.so.0 -> libtarnwick_env.so.0.1.0' "$work/deb.txt" || fail "package lacks SONAME link"

echo "install test: staged install, pkg-config and find_package builds, Python host and Debian package all good"
