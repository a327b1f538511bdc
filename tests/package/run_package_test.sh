#!/bin/sh
# Builds the Debian packages with the distribution's own tools (running the
# unit tests, unless DEB_BUILD_OPTIONS holds nocheck), has lintian judge
# them, unpacks them into a staging root and uses them from there: the
# example hosts against the -dev package, the Python host against the runtime
# package, the tool and the window from theirs (the window's desktop entry and
# AppStream metadata judged by their validators).  Also shows that the symbols
# file catches an export added or removed.
# Usage: run_package_test.sh SOURCE_DIR OUT_DIR
set -eu
src=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

sh "$src/scripts/build-deb.sh" "$src" "$out" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; fail "package build"; }
# The package build ran the unit tests, and all of them passed; with
# DEB_BUILD_OPTIONS=nocheck the rules neither build nor run them.
grep -q '^\[  PASSED  \] [0-9]* tests\?\.$' "$work/build.log" || fail "the package build ran no unit tests"
grep -q '^\[  FAILED  \]' "$work/build.log" && fail "a unit test failed in the package build"
rules() {  # DEB_BUILD_OPTIONS TARGET: the commands the rules would run
  (cd "$src" && DEB_BUILD_OPTIONS=$1 make -s -n -f debian/rules "$2")
}
rules "" override_dh_auto_test | grep -q unit_tests || fail "the rules do not run the unit tests"
rules nocheck override_dh_auto_test | grep -q unit_tests && fail "nocheck: the rules still run the unit tests"
rules nocheck override_dh_auto_configure | grep -q -- '-DTARNWICK_ENV_BUILD_TESTS=OFF' ||
  fail "nocheck: the rules still build the tests"
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=$out/libtarnwick-env0_${version}_$arch.deb
dev=$out/libtarnwick-env-dev_${version}_$arch.deb
tool=$out/tarnwick-env_${version}_$arch.deb
gui=$out/tarnwick-env-gui_${version}_$arch.deb
for deb in "$lib" "$dev" "$tool" "$gui"; do [ -f "$deb" ] || fail "missing $deb"; done

# lintian: no error and no warning (info and pedantic tags are printed).
lintian --fail-on error,warning --info --pedantic "$lib" "$dev" "$tool" "$gui" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian"; }
grep -v 'running with root privileges' "$work/lintian.log" || true

# What each package holds.
dpkg-deb -c "$lib" >"$work/lib.txt"
dpkg-deb -c "$dev" >"$work/dev.txt"
dpkg-deb -c "$tool" >"$work/tool.txt"
dpkg-deb -c "$gui" >"$work/gui.txt"
grep -q " ./usr/lib/$multiarch/libtarnwick_env.so.0 -> libtarnwick_env.so.0.1.0\$" "$work/lib.txt" ||
  fail "runtime package lacks the SONAME link"
grep -q "/usr/include/tarnwick_env.h\$" "$work/lib.txt" && fail "runtime package holds the header"
for f in "usr/include/tarnwick_env.h" "usr/lib/$multiarch/pkgconfig/tarnwick_env.pc" \
         "usr/lib/$multiarch/cmake/tarnwick_env/tarnwick_envConfig.cmake"; do
  grep -q " ./$f\$" "$work/dev.txt" || fail "-dev package lacks $f"
done
grep -q " ./usr/lib/$multiarch/libtarnwick_env.so -> libtarnwick_env.so.0\$" "$work/dev.txt" ||
  fail "-dev package lacks the .so link"
dpkg-deb -f "$dev" Depends | grep -q "libtarnwick-env0 (= $version)" ||
  fail "-dev package does not depend on the exact library version"
for f in usr/bin/tarnwick-env usr/share/man/man1/tarnwick-env.1.gz \
         usr/share/bash-completion/completions/tarnwick-env \
         usr/share/zsh/vendor-completions/_tarnwick-env \
         usr/share/fish/vendor_completions.d/tarnwick-env.fish; do
  grep -q " ./$f\$" "$work/tool.txt" || fail "tool package lacks $f"
done
app=org.tarnwick.EnvEditor
for f in usr/bin/tarnwick-env-gui usr/share/man/man1/tarnwick-env-gui.1.gz \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$app.svg \
         usr/share/tarnwick-env-gui/translations/tarnwick-env-gui_de.qm \
         usr/share/tarnwick-env-gui/translations/tarnwick-env-gui_en.qm; do
  grep -q " ./$f\$" "$work/gui.txt" || fail "window package lacks $f"
done
dpkg-deb -f "$gui" Depends | grep -q "libtarnwick-env0 (>= " ||
  fail "window package does not depend on the library package"
dpkg-deb --ctrl-tarfile "$lib" | tar -t | grep -q '^./triggers$' || fail "no ldconfig trigger"

# Unpacked into a staging root and used from there.
stage=$work/root
for deb in "$lib" "$dev" "$tool" "$gui"; do dpkg -x "$deb" "$stage"; done
export HOME=$work/home XDG_DATA_HOME=
mkdir -p "$HOME"
sh "$src/tests/install/check_hosts.sh" "$stage/usr" "lib/$multiarch" "$src" "$work"
"$stage/usr/bin/tarnwick-env" --version | grep -q "^tarnwick-env 0\.1\.0\$" || fail "tool --version"

# The window's desktop entry and metadata as installed: the validators find no
# error and no warning (hints, infos and pedantic notes are printed), the
# metadata names the desktop entry that is there and the packaged release.
validate() {  # WHAT COMMAND...: fails on a nonzero exit or an error or warning line
  what=$1; shift
  "$@" >"$work/validate.log" 2>&1 || { cat "$work/validate.log" >&2; fail "$what"; }
  if grep -E -i '^(E|W): |: (error|warning): ' "$work/validate.log" >&2; then fail "$what"; fi
  grep -v -E '^$|Validation was successful' "$work/validate.log" || true
}
validate desktop-file-validate desktop-file-validate "$stage/usr/share/applications/$app.desktop"
validate "appstreamcli validate" appstreamcli validate --no-net --pedantic \
  "$stage/usr/share/metainfo/$app.metainfo.xml"
validate "appstreamcli validate-tree" appstreamcli validate-tree --no-net --pedantic "$stage"
upstream=${version#*:}; upstream=${upstream%-*}
grep -q "<release version=\"$upstream\"" "$stage/usr/share/metainfo/$app.metainfo.xml" ||
  fail "the metadata's newest release is not $upstream"

# The window links the packaged library and, from the staging root, answers
# --version and --help without a display; a bad option is a usage error.
gui_bin=$stage/usr/bin/tarnwick-env-gui
readelf -d "$gui_bin" | grep -q 'NEEDED.*\[libtarnwick_env\.so\.0\]' ||
  fail "the window does not link libtarnwick_env.so.0"
run_gui() {
  env -u DISPLAY -u WAYLAND_DISPLAY LD_LIBRARY_PATH="$stage/usr/lib/$multiarch" "$gui_bin" "$@"
}
env LD_LIBRARY_PATH="$stage/usr/lib/$multiarch" ldd "$gui_bin" |
  grep -q "libtarnwick_env\.so\.0 => $stage/usr/lib/$multiarch/libtarnwick_env\.so\.0 " ||
  fail "the window does not load the staged library"
run_gui --version | grep -q "^tarnwick-env-gui $upstream\$" || fail "window --version"
run_gui --help | grep -q '^Usage: tarnwick-env-gui \[--scope user|system\]$' || fail "window --help"
status=0; run_gui --scope nowhere >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "window --scope nowhere: exit status $status, not 2"

# The symbols file is the judge of the exported surface: a symbol missing
# from it, or one it lists that the library lacks, fails dpkg-gensymbols.
so=$stage/usr/lib/$multiarch/libtarnwick_env.so.0.1.0
gensymbols() {
  dpkg-gensymbols -c4 -q -plibtarnwick-env0 -v"$version" -e"$so" -P"$work/none" -I"$1" \
    -O"$work/out.symbols" >/dev/null 2>&1
}
gensymbols "$src/debian/libtarnwick-env0.symbols" || fail "symbols file disagrees with the library"
grep -v ' env_reach@Base' "$src/debian/libtarnwick-env0.symbols" >"$work/fewer.symbols"
gensymbols "$work/fewer.symbols" && fail "a new export went unnoticed"
{ cat "$src/debian/libtarnwick-env0.symbols"; echo " env_gone@Base 0.1.0~"; } >"$work/more.symbols"
gensymbols "$work/more.symbols" && fail "a removed export went unnoticed"

echo "package test: four packages built, lintian clean, the window's data validated, used from a staging root, symbols checked"
