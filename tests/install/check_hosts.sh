#!/bin/sh
# Builds and runs the example hosts against an installed tree, as users
# would: the C host through pkg-config and through find_package, then the
# Python host, which loads the library by name.
# Usage: check_hosts.sh PREFIX LIBDIR SOURCE_DIR WORK_DIR
#   PREFIX  the installed prefix (a staging directory)
#   LIBDIR  the library directory below it (lib, lib/x86_64-linux-gnu, ...)
set -eu
prefix=$1 libdir=$2 src=$3 work=$4
fail() { echo "hosts: $*" >&2; exit 1; }

# pkg-config
PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig" \
  pkg-config --cflags --libs tarnwick_env >"$work/pc_flags" || fail "pkg-config"
cc -std=c99 -Wall -Wextra -Werror "$src/examples/minimal_host.c" $(cat "$work/pc_flags") \
   -Wl,-rpath,"$prefix/$libdir" -o "$work/host_pc"
"$work/host_pc" | grep -q 'holds TARNWICK_EXAMPLE' || fail "pkg-config host"

# find_package(tarnwick_env) and the target tarnwick_env::tarnwick_env
cmake -S "$src/examples/cmake_host" -B "$work/cmake_host" -G Ninja \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_RPATH="$prefix/$libdir" >"$work/cmake.log"
cmake --build "$work/cmake_host" >>"$work/cmake.log"
"$work/cmake_host/minimal_host" | grep -q 'holds TARNWICK_EXAMPLE' || fail "find_package host"

# The Python host loads the library by name.
LD_LIBRARY_PATH="$prefix/$libdir" python3 "$src/examples/python_host.py" >"$work/python.log" ||
  { cat "$work/python.log" >&2; fail "python host"; }
grep -q 'PY_HOST is first' "$work/python.log" || fail "python host did not restore"
