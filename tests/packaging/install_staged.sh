#!/bin/sh
# `cmake --install` of the build BUILD_DIR into a staging prefix of its
# own, as `make install PREFIX=...` installs: the files it puts there, then
# the C example built with that prefix's pkg-config and the CMake example
# built with find_package(vaptab 3) against it, each run; the installed
# program's --version; and the same files under DESTDIR. Exits 77 (skipped)
# without pkg-config.
# Usage: install_staged.sh CMAKE BUILD_DIR SOURCE_DIR LIBDIR BUILD_TYPE VERSION CC
set -eu
cmake=$1
build_dir=$2
source_dir=$3
libdir=$4
build_type=$5
version=$6
cc=$7
examples=$source_dir/examples
fail() {
  printf 'install_staged: FAILED: %s\n' "$*" >&2
  exit 1
}
if ! command -v pkg-config >/dev/null 2>&1; then
  echo "no pkg-config (a build dependency of debian/control): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

env -u DESTDIR "$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install $build_dir --prefix $prefix"; }
(cd "$prefix" && find . ! -type d | sort) >"$work/files"
sort >"$work/expected" <<FILES
./bin/vaptab
./include/vaptab.h
./$libdir/cmake/vaptab/vaptab-config-version.cmake
./$libdir/cmake/vaptab/vaptab-config.cmake
./$libdir/cmake/vaptab/vaptab-targets-$build_type.cmake
./$libdir/cmake/vaptab/vaptab-targets.cmake
./$libdir/libvaptab.a
./$libdir/libvaptab.so
./$libdir/libvaptab.so.1
./$libdir/libvaptab.so.1.0.0
./$libdir/pkgconfig/vaptab.pc
./share/bash-completion/completions/vaptab
./share/man/man1/vaptab.1
FILES
diff -u "$work/expected" "$work/files" || fail "the installed files"
[ "$(readlink "$prefix/$libdir/libvaptab.so")" = libvaptab.so.1 ] || fail "libvaptab.so is not the link to libvaptab.so.1"
[ "$(readlink "$prefix/$libdir/libvaptab.so.1")" = libvaptab.so.1.0.0 ] || fail "libvaptab.so.1 is not the link to libvaptab.so.1.0.0"
[ "$("$prefix/bin/vaptab" --version | head -n 1)" = "vaptab $version" ] || fail "the installed program's --version"

# pkg-config of the staging prefix alone, not of the system.
export PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig"
[ "$(pkg-config --modversion vaptab)" = "$version" ] || fail "vaptab.pc's version: $(pkg-config --modversion vaptab)"
[ "$(pkg-config --variable=prefix vaptab)" = "$prefix" ] || fail "vaptab.pc's prefix: $(pkg-config --variable=prefix vaptab)"
# shellcheck disable=SC2046 # pkg-config's words
"$cc" -std=c99 -Wall -Wextra -Werror "$examples/hello.c" $(pkg-config --cflags --libs vaptab) -o "$work/hello" ||
  fail "hello.c with \$(pkg-config --cflags --libs vaptab)"
LD_LIBRARY_PATH="$prefix/$libdir" "$work/hello" | diff - "$examples/hello.out" || fail "hello.c's row"
# The archive with vaptab.pc's Libs.private, as a static link takes them.
# shellcheck disable=SC2046 # pkg-config's words
"$cc" -std=c99 -Wall -Wextra -Werror "$examples/hello.c" $(pkg-config --cflags vaptab) "$prefix/$libdir/libvaptab.a" \
  $(pkg-config --static --libs-only-l vaptab | sed 's/-lvaptab //') -o "$work/hello-static" ||
  fail "hello.c with libvaptab.a and vaptab.pc's Libs.private"
"$work/hello-static" | diff - "$examples/hello.out" || fail "hello.c's row, linked with the archive"
unset PKG_CONFIG_LIBDIR

# The CMake example finds the staged package, and only it.
env -u DESTDIR "$cmake" -S "$examples/cmake" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; fail "cmake of the find_package(vaptab 3) project"; }
found=$(sed -n 's/^vaptab_DIR:[A-Z]*=//p' "$work/cmake/CMakeCache.txt")
[ "$found" = "$prefix/$libdir/cmake/vaptab" ] || fail "find_package(vaptab) found $found"
"$cmake" --build "$work/cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "its build"; }
"$work/cmake/hello" | diff - "$examples/hello.out" || fail "the CMake project's row"

# DESTDIR puts the same tree under a staging directory.
DESTDIR=$work/destdir "$cmake" --install "$build_dir" --prefix /opt/vaptab >/dev/null || fail "cmake --install with DESTDIR"
(cd "$work/destdir/opt/vaptab" && find . ! -type d | sort) | diff -u "$work/expected" - || fail "the files under DESTDIR"
grep -qx 'prefix=/opt/vaptab' "$work/destdir/opt/vaptab/$libdir/pkgconfig/vaptab.pc" || fail "vaptab.pc's prefix under DESTDIR"
echo "installed into $prefix: the examples build against it and run"
