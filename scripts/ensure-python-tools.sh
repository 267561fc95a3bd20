#!/bin/sh
# Makes sure that Debian's python3 can build and run the Python module: the
# headers of python3-dev, pybind11-dev and python3-numpy to build it, and
# for its tests python3-pandas (`test`), for the benchmark python3-iapws,
# the comparison by IAPWS-IF97 (`bench`). Installs the missing ones from
# Debian's packages when we may install (root), else says what to install
# and fails. Speaks on standard error only, since `make deb` prints nothing
# but the packages' paths.
# Usage: scripts/ensure-python-tools.sh build|test|bench
set -eu
purpose=$1
python=/usr/bin/python3
has_module() { [ -x "$python" ] && "$python" -c "import $1" >/dev/null 2>&1; }
missing() {
  [ -x "$python" ] || printf ' python3'
  [ -e /usr/share/cmake/pybind11/pybind11Config.cmake ] || [ -e /usr/lib/cmake/pybind11/pybind11Config.cmake ] ||
    printf ' pybind11-dev'
  "$python" -c 'import sysconfig, os, sys; sys.exit(not os.path.exists(sysconfig.get_paths()["include"] + "/Python.h"))' \
    >/dev/null 2>&1 || printf ' python3-dev'
  has_module numpy || printf ' python3-numpy'
  case $purpose in
    test) has_module pandas || printf ' python3-pandas' ;;
    bench) has_module iapws || printf ' python3-iapws' ;;
  esac
}
packages=$(missing)
[ -z "$packages" ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing for the Python module:$packages" >&2
  # shellcheck disable=SC2086 # one word a package
  apt-get install -y -qq --no-install-recommends $packages >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq --no-install-recommends $packages >/dev/null 2>&1; } ||
    true
  [ -z "$(missing)" ] && exit 0
fi
echo "the Python module needs:$packages (apt-get install$packages)" >&2
exit 1
