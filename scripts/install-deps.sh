#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# As root it runs apt-get; otherwise it prints the command to run.
set -eu

packages="cmake ninja-build build-essential g++ clang pkg-config binutils dpkg-dev python3 python3-dotenv libgtest-dev libgmock-dev googletest libbenchmark-dev rapidjson-dev libsystemd-dev python3-dbusmock systemd dash bash zsh mksh ksh busybox posh yash fish bash-completion debhelper lintian groff-base qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n xvfb xauth xdotool dbus dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0 desktop-file-utils appstream"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086 # the list is meant to split into words
  apt-get install -y -q --no-install-recommends $missing
else
  echo "missing packages:$missing" >&2
  echo "run: sudo apt-get install$missing" >&2
  exit 1
fi
