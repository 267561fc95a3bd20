#!/bin/sh
# Prepares the printing test through a real CUPS scheduler: on a throwaway
# machine (CI=true, as root) it installs CUPS, its PDF printer, poppler's
# tools and the fonts of the Japanese titles, starts cupsd and adds the PDF
# printer as the default destination. Anywhere else it changes nothing and
# only says why the test will be skipped. It never fails: the test itself
# skips whenever the scheduler is not there.
set -u
packages="cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils fonts-arphic-uming"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

running() { LC_ALL=C lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }
has_pdf_printer() { LC_ALL=C lpstat -v PDF 2>/dev/null | grep -q 'cups-pdf:/'; }
installed() { [ -x /usr/lib/cups/backend/cups-pdf ] && [ -f "$ppd" ] && command -v pdftoppm >/dev/null 2>&1; }

if running && has_pdf_printer && installed; then exit 0; fi
if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != true ]; then
  echo "no CUPS scheduler with a PDF printer: the printing test is skipped (set up as root with CI=true, or see the README)"
  exit 0
fi
if ! command -v cupsd >/dev/null 2>&1 || ! installed; then
  echo "installing CUPS and its PDF printer ($packages)"
  # shellcheck disable=SC2086 # the list is split into its packages
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages >/dev/null 2>&1; } ||
    { echo "CUPS could not be installed: the printing test is skipped"; exit 0; }
fi
if ! running; then
  # Without an init system to start it, cupsd puts itself in the background.
  /usr/sbin/cupsd >/dev/null 2>&1
  tries=0
  until running || [ "$tries" -ge 50 ]; do sleep 0.1; tries=$((tries + 1)); done
fi
running || { echo "cupsd did not start: the printing test is skipped"; exit 0; }
if ! has_pdf_printer; then
  lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" >/dev/null 2>&1 ||
    { echo "the PDF printer could not be added: the printing test is skipped"; exit 0; }
fi
lpadmin -d PDF >/dev/null 2>&1
cupsenable PDF >/dev/null 2>&1
cupsaccept PDF >/dev/null 2>&1
exit 0
