#!/bin/sh
# Checks the Debian package DEB, which dpkg-buildpackage made from debian/
# (`make deb`), against the plain build in BUILD_DIR (build/, the tested
# tree that `make test-deb` builds first): the package's files, modes and
# fields, its program (unpacked) beside the plain build's, its manual page.
# lintian has checked the whole upload before (make test-deb), and the
# test install_staged checks what `make install` installs. As root on a
# throwaway machine (CI=true) the package is also installed and removed
# again.
# Usage: scripts/check-deb.sh DEB BUILD_DIR
set -eu
deb=$1
build_dir=$2
scratch=$(mktemp -d)
installed=no
cleanup() {
  if [ "$installed" = yes ]; then dpkg -r vaptab >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

say() { printf 'package: %s\n' "$*"; }
fail() {
  printf 'package: FAILED: %s\n' "$*" >&2
  exit 1
}

say "files, owners and modes"
dpkg-deb -c "$deb" >"$scratch/listing"
# Every directory 0755, every file 0644 but the program's 0755, all root's.
awk '{ path = $6; sub(/^\.\//, "", path)
       mode = $1 ~ /^d/ ? "drwxr-xr-x" : path == "usr/bin/vaptab" ? "-rwxr-xr-x" : "-rw-r--r--"
       if ($1 != mode || $2 != "root/root") print "  " $1, $2, path }' "$scratch/listing" >"$scratch/wrong"
if [ -s "$scratch/wrong" ]; then
  cat "$scratch/wrong" >&2
  fail "an owner or a mode other than root's 0755 or 0644"
fi
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$scratch/listing" | sort >"$scratch/files"
sort >"$scratch/expected" <<'FILES'
usr/bin/vaptab
usr/share/bash-completion/completions/vaptab
usr/share/doc/vaptab/changelog.Debian.gz
usr/share/doc/vaptab/copyright
usr/share/man/man1/vaptab.1.gz
FILES
diff -u "$scratch/expected" "$scratch/files" || fail "the package's files"

say "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
case $(field Depends) in
  "libc6 (>= "*) ;;
  *) fail "Depends: '$(field Depends)' is not the C library's, read from the binary" ;;
esac
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Recommends)" = bash-completion ] || fail "Recommends: '$(field Recommends)' is not bash-completion"
version=$(field Version)

say "the unpacked program beside $build_dir/app/vaptab"
dpkg-deb -x "$deb" "$scratch/root"
program=$scratch/root/usr/bin/vaptab
reference=$(cd "$build_dir/app" && pwd)/vaptab
readelf -S "$program" | grep -q '\.symtab' && fail "the program is not stripped"
readelf -l "$program" | grep -q GNU_RELRO || fail "the program is not linked with -z relro"
readelf -d "$program" | grep -Eq 'FLAGS.*[ _]NOW' || fail "the program is not linked with -z now"
"$program" --version >"$scratch/version"
[ "$(head -n 1 "$scratch/version")" = "vaptab ${version%-*}" ] ||
  fail "'$(head -n 1 "$scratch/version")' is not the package's version $version"
"$reference" --version | cmp -s - "$scratch/version" || fail "--version differs from the plain build's"
# The README's scripted run, 0 to 370 °C into VAPTABV30.DOC, in an empty directory.
for run in package plain; do
  mkdir "$scratch/$run"
  binary=$program
  [ "$run" = plain ] && binary=$reference
  (cd "$scratch/$run" && printf '0\n370\n4\n1\n\n' | "$binary" >/dev/null) || fail "the $run program's run ended with $?"
done
cmp "$scratch/package/VAPTABV30.DOC" "$scratch/plain/VAPTABV30.DOC" || fail "the table files differ"

say "manual page"
# Both compressed files as gzip -9n makes them: no name, no time stamp
# (flags and time all zero), the slowest compression (extra flags 2).
for gz in usr/share/man/man1/vaptab.1.gz usr/share/doc/vaptab/changelog.Debian.gz; do
  header=$(od -An -tx1 -N9 "$scratch/root/$gz" | tr -d ' \n')
  [ "$header" = 1f8b08000000000002 ] || fail "$gz is not compressed with gzip -9n (header $header)"
done
# As lintian renders a manual page: any warning of groff or man fails.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$scratch/root/usr/share/man/man1/vaptab.1.gz" \
  >/dev/null 2>"$scratch/man-warnings" || fail "man could not render the page"
if [ -s "$scratch/man-warnings" ]; then
  cat "$scratch/man-warnings" >&2
  fail "the manual page renders with warnings"
fi

if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != true ]; then
  say "install and removal skipped: they run as root on a throwaway machine (CI=true) only"
  exit 0
fi
if [ -e /usr/bin/vaptab ] && ! dpkg -S /usr/bin/vaptab >/dev/null 2>&1; then
  say "install and removal skipped: /usr/bin/vaptab is there and no package owns it"
  exit 0
fi
say "dpkg -i, then apt-get remove"
installed=yes
dpkg -i "$deb" >/dev/null || fail "dpkg -i"
[ "$(dpkg-query -W -f='${Status}' vaptab)" = "install ok installed" ] || fail "dpkg does not list vaptab as installed"
dpkg -L vaptab | grep -qx /usr/bin/vaptab || fail "dpkg -L vaptab does not list /usr/bin/vaptab"
[ "$(man -w vaptab)" = /usr/share/man/man1/vaptab.1.gz ] || fail "man -w vaptab: $(man -w vaptab)"
/usr/bin/vaptab --version | cmp -s - "$scratch/version" || fail "the installed program's --version"
apt-get remove -y -qq vaptab >/dev/null || fail "apt-get remove"
installed=no
for path in /usr/bin/vaptab /usr/share/man/man1/vaptab.1.gz /usr/share/doc/vaptab; do
  [ ! -e "$path" ] || fail "$path is still there after apt-get remove"
done
say "installed and removed"
