#!/bin/sh
# Checks the library's Debian packages, which dpkg-buildpackage made from
# debian/ (`make deb`; lintian has checked them before, in make test-deb):
# their files, modes and fields; then, unpacked into a scratch tree, the
# README's C program built against them prints the 100 °C row. As root on
# a throwaway machine (CI=true) they are also installed and removed again;
# the examples against the installed packages are the autopkgtests of
# debian/tests, which scripts/run-autopkgtests.sh runs after this.
# Usage: scripts/check-lib-debs.sh LIBVAPTAB1_DEB LIBVAPTAB_DEV_DEB PYTHON3_VAPTAB_DEB
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
examples=$source_dir/examples
scratch=$(mktemp -d)
installed=no
packages="python3-vaptab libvaptab-dev libvaptab1"
cleanup() {
  if [ "$installed" = yes ]; then dpkg -r $packages >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

say() { printf 'library packages: %s\n' "$*"; }
fail() {
  printf 'library packages: FAILED: %s\n' "$*" >&2
  exit 1
}

[ $# -eq 3 ] || fail "three packages expected, $# given: $*"
# apt-get takes a package file by its path only when the path has a slash.
set -- "$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib_dir=usr/lib/$multiarch
for deb in "$@"; do
  package=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -c "$deb" >"$scratch/listing"
  # Every directory 0755, every file 0644 (the shared library too), all root's.
  awk '{ mode = $1 ~ /^d/ ? "drwxr-xr-x" : $1 ~ /^l/ ? "lrwxrwxrwx" : "-rw-r--r--"
         if ($1 != mode || $2 != "root/root") print "  " $1, $2, $6 }' "$scratch/listing" >"$scratch/wrong"
  if [ -s "$scratch/wrong" ]; then
    cat "$scratch/wrong" >&2
    fail "$package: an owner or a mode other than root's 0755 or 0644"
  fi
  awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$scratch/listing" | sort >"$scratch/$package.files"
  [ "$(dpkg-deb -f "$deb" Source)" = vaptab ] || fail "$package: Source is not vaptab"
  dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort >"$scratch/$package.control"
  dpkg-deb -x "$deb" "$scratch/root"
done

say "files of each package"
expect_files() {
  sort >"$scratch/expected"
  diff -u "$scratch/expected" "$scratch/$1.files" || fail "the files of $1"
}
doc_files() { printf 'usr/share/doc/%s/changelog.Debian.gz\nusr/share/doc/%s/copyright\n' "$1" "$1"; }
{ printf '%s/libvaptab.so.1\n%s/libvaptab.so.1.0.0\n' "$lib_dir" "$lib_dir"; doc_files libvaptab1; } | expect_files libvaptab1
{
  printf 'usr/include/vaptab.h\n'
  for file in libvaptab.a libvaptab.so pkgconfig/vaptab.pc cmake/vaptab/vaptab-config.cmake \
    cmake/vaptab/vaptab-config-version.cmake cmake/vaptab/vaptab-targets.cmake \
    cmake/vaptab/vaptab-targets-release.cmake; do
    printf '%s/%s\n' "$lib_dir" "$file"
  done
  doc_files libvaptab-dev
} | expect_files libvaptab-dev
{
  printf 'usr/lib/python3/dist-packages/vaptab/%s\n' __init__.py __init__.pyi py.typed \
    "_vaptab.$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX")[1:])')"
  doc_files python3-vaptab
} | expect_files python3-vaptab
# ldconfig by trigger, with no maintainer script; a symbols and a shlibs file.
printf 'control\nmd5sums\nshlibs\nsymbols\ntriggers\n' | diff -u - "$scratch/libvaptab1.control" ||
  fail "the control files of libvaptab1"
printf 'control\nmd5sums\n' | diff -u - "$scratch/libvaptab-dev.control" || fail "the control files of libvaptab-dev"
# dh_python3's maintainer scripts byte-compile the module at installation
# (py3compile) and take the compiled files away at removal (py3clean).
printf 'control\nmd5sums\npostinst\nprerm\n' | diff -u - "$scratch/python3-vaptab.control" ||
  fail "the control files of python3-vaptab"
case $(dpkg-deb -f "$3" Depends) in
  *python3-numpy-abi*) ;;
  *) fail "python3-vaptab does not depend on numpy's ABI (dh_numpy3)" ;;
esac
[ "$(readlink "$scratch/root/$lib_dir/libvaptab.so")" = libvaptab.so.1 ] || fail "libvaptab.so is not the link to libvaptab.so.1"

say "the C example against the unpacked packages"
cc -std=c99 -Wall -Wextra -Werror -I"$scratch/root/usr/include" "$examples/hello.c" -L"$scratch/root/$lib_dir" \
  -lvaptab -o "$scratch/hello-unpacked" || fail "hello.c does not build against the unpacked packages"
LD_LIBRARY_PATH=$scratch/root/$lib_dir "$scratch/hello-unpacked" | diff - "$examples/hello.out" ||
  fail "hello.c does not print the 100 °C row"

say "the C example against the unpacked archive, with the libraries of vaptab.pc's Libs.private"
private=$(sed -n 's/^Libs\.private: //p' "$scratch/root/$lib_dir/pkgconfig/vaptab.pc")
# shellcheck disable=SC2086 # the libraries' words
cc -std=c99 -Wall -Wextra -Werror -I"$scratch/root/usr/include" "$examples/hello.c" "$scratch/root/$lib_dir/libvaptab.a" \
  $private -o "$scratch/hello-static" || fail "hello.c does not link with libvaptab.a and $private"
"$scratch/hello-static" | diff - "$examples/hello.out" || fail "hello.c linked with the archive does not print the 100 °C row"

if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != true ]; then
  say "install and removal skipped: they run as root on a throwaway machine (CI=true) only"
  exit 0
fi
for path in /usr/include/vaptab.h "/$lib_dir/libvaptab.so.1"; do
  if [ -e "$path" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
    say "install and removal skipped: $path is there and no package owns it"
    exit 0
  fi
done
say "apt-get install of the three"
installed=yes
apt-get install -y -qq "$@" >/dev/null 2>&1 || fail "apt-get install $*"
for package in $packages; do
  [ "$(dpkg-query -W -f='${Status}' "$package")" = "install ok installed" ] || fail "$package is not installed"
done
# ldconfig ran by libvaptab1's trigger, py3compile by python3-vaptab's postinst.
ldconfig -p | grep -q "libvaptab.so.1 .*=> .*/libvaptab.so.1$" || fail "ldconfig does not know libvaptab.so.1"
ls /usr/lib/python3/dist-packages/vaptab/__pycache__/__init__.*.pyc >/dev/null 2>&1 ||
  fail "the module was not byte-compiled at installation"
say "apt-get remove"
apt-get remove -y -qq $packages >/dev/null 2>&1 || fail "apt-get remove $packages"
installed=no
for path in /usr/include/vaptab.h "/$lib_dir/libvaptab.so.1" "/$lib_dir/libvaptab.so" /usr/share/doc/libvaptab1 \
  /usr/lib/python3/dist-packages/vaptab; do
  [ ! -e "$path" ] || fail "$path is still there after apt-get remove"
done
say "installed and removed"
