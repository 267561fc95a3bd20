#!/bin/sh
# Builds the library's Debian packages from the Release build in BUILD_DIR
# (the deb preset): libvaptab1 (the shared library), libvaptab-dev (header,
# link, archive, pkg-config and CMake files) and python3-vaptab (the
# package vaptab: its __init__.py, stub and py.typed over the compiled
# module). Each is installed by its CMake component into a tree of its own
# and packed by dpkg-deb in Debian policy's form: ldconfig by trigger, no
# maintainer script; a symbols and a shlibs file; md5sums; Depends from
# dpkg-shlibdeps. CPack is not used here: it would call ldconfig from
# maintainer scripts. Prints each package's path, nothing else on success.
# Usage: scripts/build-lib-debs.sh BUILD_DIR
set -eu
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
packaging=$source_dir/packaging
version=3.00
full_version=$version-2
architecture=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
maintainer="vaptab maintainers <maintainers@vaptab.example>"
python_version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
python_next=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % (sys.version_info[0], sys.version_info[1] + 1))')
# dpkg-shlibdeps finds the packages being built in debian/*/DEBIAN of its
# working directory, so that python3-vaptab's dependency on libvaptab1
# comes from libvaptab1's own shlibs file.
work=$build_dir/lib-debs
rm -rf "$work"
mkdir -p "$work/debian"
: >"$work/debian/control"

# stage PACKAGE COMPONENT: the component's files under usr/, with the files
# every package has.
stage() {
  root=$work/debian/$1
  mkdir -p "$root/DEBIAN"
  cmake --install "$build_dir" --component "$2" --prefix "$root/usr" --strip >/dev/null
  doc=$root/usr/share/doc/$1
  mkdir -p "$doc" "$root/usr/share/lintian/overrides"
  cp "$packaging/copyright" "$doc/copyright"
  gzip -9n <"$packaging/changelog.Debian" >"$doc/changelog.Debian.gz"
  sed "s/^vaptab:/$1:/" "$packaging/lintian-overrides" >"$root/usr/share/lintian/overrides/$1"
}

# pack PACKAGE SECTION MULTI_ARCH DEPENDS DESCRIPTION_FILE: control file,
# md5sums, modes, and the package.
pack() {
  root=$work/debian/$1
  # Modes as Debian wants them whatever the umask: 0755 directories, 0644
  # files (a shared library is not executable).
  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f -exec chmod 0644 {} +
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
  {
    printf 'Package: %s\nSource: vaptab\nVersion: %s\nArchitecture: %s\nMaintainer: %s\n' \
      "$1" "$full_version" "$architecture" "$maintainer"
    printf 'Installed-Size: %s\n' "$(du -sk --exclude=DEBIAN "$root" | cut -f1)"
    printf 'Depends: %s\nSection: %s\nPriority: optional\n' "$4" "$2"
    [ -n "$3" ] && printf 'Multi-Arch: %s\n' "$3"
    printf 'Description: '
    sed -e '2,$s/^$/./' -e '2,$s/^/ /' "$packaging/$5"
  } >"$root/DEBIAN/control"
  chmod 0644 "$root"/DEBIAN/*
  deb=$build_dir/${1}_${full_version}_$architecture.deb
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb"
}

# The dependencies that the ELF files of PACKAGE need, by dpkg-shlibdeps.
shlib_depends() {
  root=$work/debian/$1
  shift
  (cd "$work" && dpkg-shlibdeps -O "-l$work/debian/libvaptab1/usr/lib/$multiarch" "$@" 2>/dev/null) |
    sed -n 's/^shlibs:Depends=//p'
}

stage libvaptab1 library
stage libvaptab-dev development
stage python3-vaptab python
lib_root=$work/debian/libvaptab1
dev_root=$work/debian/libvaptab-dev
python_root=$work/debian/python3-vaptab

# Without the sections that dh_strip takes out: the compiler's comment and
# notes, and from the archive its debugging sections.
module=$(find "$python_root/usr/lib/python3/dist-packages/vaptab" -name '_vaptab.*.so')
strip --remove-section=.comment --remove-section=.note --strip-unneeded \
  "$lib_root/usr/lib/$multiarch/libvaptab.so.1.0.0" "$module"
strip --strip-debug --remove-section=.comment --remove-section=.note --enable-deterministic-archives \
  "$dev_root/usr/lib/$multiarch/libvaptab.a"

cp "$packaging/libvaptab1.symbols" "$lib_root/DEBIAN/symbols"
printf 'libvaptab 1 libvaptab1 (>= %s)\n' "$full_version" >"$lib_root/DEBIAN/shlibs"
printf 'activate-noawait ldconfig\n' >"$lib_root/DEBIAN/triggers"

pack libvaptab1 libs same "$(shlib_depends libvaptab1 "$lib_root/usr/lib/$multiarch/libvaptab.so.1.0.0")" \
  libvaptab1.description
pack libvaptab-dev libdevel same "libvaptab1 (= $full_version)" libvaptab-dev.description
pack python3-vaptab python "" \
  "$(shlib_depends python3-vaptab "$module"), python3 (>= $python_version~), python3 (<< $python_next), python3-numpy (>= 1:1.22.0), python3-numpy-abi9" \
  python3-vaptab.description
