#!/bin/sh
# The shared library's binary interface: the soname libvaptab.so.1, every
# defined dynamic symbol a vaptab_ name at the version node VAPTAB_1, and
# those names exactly the functions that the header declares and the
# packages' symbols file lists.
# Usage: exported_symbols.sh LIBRARY HEADER SYMBOLS_FILE
set -eu
library=$1
header=$2
symbols_file=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  printf 'exported symbols: %s\n' "$*" >&2
  exit 1
}

soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libvaptab.so.1 ] || fail "soname '$soname', not libvaptab.so.1"

# Defined symbols with their versions; the version node itself is the one
# absolute symbol.
nm -D --defined-only --with-symbol-versions "$library" | awk '$2 != "A" { print $3 }' | sort >"$scratch/exported"
grep -v '^vaptab_[a-z_]*@@VAPTAB_1$' "$scratch/exported" >"$scratch/other" || true
if [ -s "$scratch/other" ]; then
  cat "$scratch/other" >&2
  fail "exported names other than vaptab_ ones at VAPTAB_1"
fi
sed 's/@@VAPTAB_1$//' "$scratch/exported" >"$scratch/names"

# A declaration's name is the word before its opening parenthesis.
sed -n 's/^[a-z].*[ *]\(vaptab_[a-z_]*\)(.*/\1/p' "$header" | sort >"$scratch/declared"
[ -s "$scratch/declared" ] || fail "no declaration found in $header"
diff -u "$scratch/declared" "$scratch/names" || fail "the exported names are not the header's functions"

sed -n 's/^ \(vaptab_[a-z_]*\)@VAPTAB_1 .*/\1/p' "$symbols_file" | sort >"$scratch/listed"
diff -u "$scratch/listed" "$scratch/names" || fail "the symbols file does not list the exported names"
echo "exported symbols: $(wc -l <"$scratch/names") vaptab_ names at VAPTAB_1, soname $soname"
