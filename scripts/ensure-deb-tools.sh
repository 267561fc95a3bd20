#!/bin/sh
# Makes sure the tools for the Debian packages are there: to build them
# (`build`), dpkg-shlibdeps of dpkg-dev, without which the Depends fields
# would be left out; to check them (`check`), lintian, man (man-db) and
# pkg-config as well.
# Installs the missing ones from Debian's packages when we may install
# (root), else says what to install. Speaks on standard error only, since
# `make deb` prints nothing but the package's path.
# Usage: scripts/ensure-deb-tools.sh build|check
set -eu
purpose=$1
missing() {
  command -v dpkg-shlibdeps >/dev/null 2>&1 || printf ' dpkg-dev'
  [ "$purpose" = build ] && return
  command -v lintian >/dev/null 2>&1 || printf ' lintian'
  command -v man >/dev/null 2>&1 || printf ' man-db'
  # The library packages' check builds a C program with pkg-config's flags.
  command -v pkg-config >/dev/null 2>&1 || printf ' pkg-config'
}
packages=$(missing)
[ -z "$packages" ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing the Debian package tools:$packages" >&2
  # shellcheck disable=SC2086 # one word a package
  apt-get install -y -qq $packages >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq $packages >/dev/null 2>&1; } || true
  [ -z "$(missing)" ] && exit 0
fi
echo "the Debian package needs:$packages (apt-get install$packages)" >&2
exit 1
