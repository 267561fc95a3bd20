#!/bin/sh
# The printing test's CUPS scheduler with its PDF printer, as the CTest
# fixture cups_scheduler (tests/run/CMakeLists.txt). `start STATE` (the
# fixture's set-up): where a scheduler with the PDF printer as default
# already answers, nothing; else on a throwaway machine (CI=true, as root)
# it starts cupsd, adds the PDF printer of printer-driver-cups-pdf and
# makes it the default, and writes cupsd's pid to the file STATE; anywhere
# else it changes nothing and says why the test will skip. `stop STATE`
# (the fixture's clean-up) stops the cupsd that start started, and no
# other. Never fails: the test itself skips whenever no scheduler answers.
# CUPS and the printer are build dependencies of debian/control
# (scripts/install-build-deps.sh installs them).
# Usage: scripts/cups-scheduler.sh start|stop STATE
set -u
action=$1
state=$2
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

running() { LC_ALL=C lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }
has_pdf_printer() { LC_ALL=C lpstat -v PDF 2>/dev/null | grep -q 'cups-pdf:/'; }
is_default() { LC_ALL=C lpstat -d 2>/dev/null | grep -qx 'system default destination: PDF'; }
installed() {
  command -v cupsd >/dev/null 2>&1 && [ -x /usr/lib/cups/backend/cups-pdf ] && [ -f "$ppd" ] &&
    command -v pdftoppm >/dev/null 2>&1
}
say() { echo "cups scheduler: $*"; }

case $action in
  start)
    rm -f "$state"
    if running && has_pdf_printer && is_default; then
      say "running, with the PDF printer as default"
      exit 0
    fi
    if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != true ]; then
      say "none with a PDF printer: the printing test skips (started as root with CI=true, or see the README)"
      exit 0
    fi
    if ! installed; then
      say "CUPS, its PDF printer or poppler-utils is missing (scripts/install-build-deps.sh): the printing test skips"
      exit 0
    fi
    if ! running; then
      # Without an init system to start it, cupsd puts itself in the
      # background and writes its pid.
      /usr/sbin/cupsd >/dev/null 2>&1 </dev/null
      tries=0
      until running || [ "$tries" -ge 50 ]; do sleep 0.1; tries=$((tries + 1)); done
      running || { say "cupsd did not start: the printing test skips"; exit 0; }
      cat /run/cups/cupsd.pid >"$state" 2>/dev/null
      say "started cupsd $(cat "$state" 2>/dev/null)"
    fi
    if ! has_pdf_printer; then
      lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" >/dev/null 2>&1 ||
        { say "the PDF printer could not be added: the printing test skips"; exit 0; }
    fi
    lpadmin -d PDF >/dev/null 2>&1
    cupsenable PDF >/dev/null 2>&1
    cupsaccept PDF >/dev/null 2>&1
    say "the PDF printer is the default"
    ;;
  stop)
    [ -s "$state" ] || exit 0
    pid=$(cat "$state")
    rm -f "$state"
    # The test that stops cupsd for a while may have left it stopped.
    kill -CONT "$pid" 2>/dev/null
    kill -TERM "$pid" 2>/dev/null || exit 0
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    say "stopped cupsd $pid"
    ;;
  *) echo "usage: $0 start|stop STATE" >&2 ;;
esac
exit 0
