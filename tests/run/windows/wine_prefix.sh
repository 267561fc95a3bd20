#!/bin/sh
# Makes the Wine prefix of the Windows tests once (its first boot takes a
# while), quietly and without a display, then starts its server ahead of
# the tests: tests that start side by side with no server running race to
# start one, and a loser can end at once, saying nothing. The server stays
# until 60 s after its last program has ended, should nothing stop it, its
# streams away from the test's, which ctest waits for. With stop, stops
# the prefix's server, after the last test. Usage: WINE PREFIX [stop].
set -eu
wine=$1
prefix=$2
server=$(dirname "$wine")/wineserver
unset DISPLAY
export WINEPREFIX="$prefix" WINEDEBUG=-all
if [ "${3:-}" = stop ]; then
  # A server that has already gone has nothing to stop.
  "$server" -k </dev/null >/dev/null 2>&1 || true
  exit 0
fi
if [ ! -f "$prefix/system.reg" ]; then
  "$wine" wineboot --init >/dev/null 2>&1
  "$server" -w
  [ -f "$prefix/system.reg" ]
fi
# A server that already runs for the prefix refuses a second one with 2.
"$server" -p60 </dev/null >/dev/null 2>&1 || [ $? -eq 2 ]
