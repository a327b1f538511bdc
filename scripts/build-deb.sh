#!/bin/sh
# Builds the Debian packages (dpkg-buildpackage, debhelper) from a clean copy
# of the source tree, so that the checkout is never written, and leaves the
# .deb files in OUT_DIR.  Usage: build-deb.sh SOURCE_DIR OUT_DIR
set -eu
src=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
tree=$out/tarnwick-env
rm -rf "$tree"
mkdir -p "$tree"
# Everything but the build trees and git's own files.
(cd "$src" && tar --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - .) | (cd "$tree" && tar -xf -)
(cd "$tree" && dpkg-buildpackage -us -uc -b)
rm -rf "$tree"
ls "$out"/*.deb
