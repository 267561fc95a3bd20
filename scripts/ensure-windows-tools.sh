#!/bin/sh
# Makes sure that vaptab.exe can be cross-built for 64-bit Windows and its
# tests run: Debian's mingw-w64 g++ of the POSIX-threads flavour, Wine
# (wine64) to run the programs, and GoogleTest's sources (googletest) to
# build the tests with that compiler. On a throwaway machine (CI=true, as
# root) it installs the missing ones from Debian's packages; anywhere else
# it says what to install. Exits 0 when all are there, else 1, and `make
# test` then skips the Windows tests.
set -u
packages="g++-mingw-w64-x86-64-posix wine64 googletest"
missing() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || printf ' g++-mingw-w64-x86-64-posix'
  [ -x /usr/lib/wine/wine64 ] || printf ' wine64'
  [ -f /usr/src/googletest/googletest/CMakeLists.txt ] || printf ' googletest'
}
absent=$(missing)
[ -z "$absent" ] && exit 0
if [ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ] && command -v apt-get >/dev/null 2>&1; then
  echo "installing the Windows build and its Wine:$absent"
  # shellcheck disable=SC2086 # one word a package
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $absent >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $absent >/dev/null 2>&1; } ||
    true
  absent=$(missing)
  [ -z "$absent" ] && exit 0
fi
echo "the Windows build and its tests need:$absent (apt-get install$absent; all of them: $packages)"
exit 1
