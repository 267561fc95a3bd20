#!/bin/sh
# Makes the Wine prefix of the Windows tests once (its first boot takes a
# while), quietly and without a display: WINE PREFIX.
set -eu
wine=$1
prefix=$2
[ -f "$prefix/system.reg" ] && exit 0
unset DISPLAY
WINEPREFIX=$prefix WINEDEBUG=-all "$wine" wineboot --init >/dev/null 2>&1
WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -w
[ -f "$prefix/system.reg" ]
