#!/bin/sh
# Makes sure that the locales the tests run the program under exist:
# ja_JP.UTF-8 and de_DE.UTF-8, in which CUPS and other programs answer in
# Japanese and German. On a throwaway machine (CI=true, as root) it
# generates them with locale-gen of Debian's locales package, a build
# dependency of debian/control (scripts/install-build-deps.sh installs it);
# anywhere else it changes nothing. Exits 0 when both exist afterwards,
# 1 otherwise (the tests that need them then skip outside CI). Run by the
# printing test itself.
set -u
wanted="ja_JP.UTF-8 de_DE.UTF-8"

present() { locale -a 2>/dev/null | sed 's/utf8$/UTF-8/' | grep -qx "$1"; }
all_present() {
  for name in $wanted; do present "$name" || return 1; done
  return 0
}

if all_present; then exit 0; fi
if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != true ]; then
  echo "locales $wanted are missing (generate them as root with CI=true, or with locale-gen)"
  exit 1
fi
# Tests run side by side: one of them generates, the others wait for it.
exec 9>"${TMPDIR:-/tmp}/vaptab-ensure-locales.lock"
flock 9 2>/dev/null || true
if all_present; then exit 0; fi
if ! command -v locale-gen >/dev/null 2>&1; then
  echo "no locale-gen: the locales package is missing (scripts/install-build-deps.sh installs it)"
  exit 1
fi
for name in $wanted; do
  line="$name UTF-8"
  grep -qx "$line" /etc/locale.gen 2>/dev/null || echo "$line" >> /etc/locale.gen
done
locale-gen >/dev/null 2>&1
all_present
