#!/bin/sh
# Installs the build dependencies of debian/control, the one list of what
# the build and its tests need, with apt-get build-dep: the Build-Depends,
# those of the tests (<!nocheck>) among them; with `bench` also those of
# the benchmarks (the profile pkg.vaptab.bench). As root, or through sudo.
# Nothing else installs packages: `make build` and `make test` only say
# what is missing. Run again after debian/control changes.
# Usage: scripts/install-build-deps.sh [bench]
set -eu
cd "$(dirname "$0")/.."
case ${1:-} in
  '') profiles= ;;
  bench) profiles=pkg.vaptab.bench ;;
  *) echo "usage: $0 [bench]" >&2; exit 2 ;;
esac
as_root=
[ "$(id -u)" -eq 0 ] || as_root=sudo
build_dep() {
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends \
    ${profiles:+--build-profiles="$profiles"} ./
}
# A machine whose package lists are missing or old gets them first.
build_dep || { $as_root apt-get update -qq && build_dep; }
