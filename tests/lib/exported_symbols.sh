#!/bin/sh
# The shared library's binary interface: the soname libvaptab.so.1, every
# defined dynamic symbol a vaptab_ name at a version node; at VAPTAB_1
# exactly the functions that the first version's header declares, at
# VAPTAB_1.1 exactly those that the header adds to them; and the packages'
# symbols file listing each name at its node, with the version of that
# node's own line.
# Usage: exported_symbols.sh LIBRARY HEADER FIRST_VERSION_HEADER SYMBOLS_FILE
set -eu
library=$1
header=$2
first_header=$3
symbols_file=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  printf 'exported symbols: %s\n' "$*" >&2
  exit 1
}

soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libvaptab.so.1 ] || fail "soname '$soname', not libvaptab.so.1"

# Defined symbols with their versions; each version node is an absolute
# symbol of its own name.
nm -D --defined-only --with-symbol-versions "$library" >"$scratch/nm"
awk '$2 == "A" { print $3 }' "$scratch/nm" | sort >"$scratch/nodes"
printf 'VAPTAB_1\nVAPTAB_1.1\n' | diff -u - "$scratch/nodes" ||
  fail "the version nodes are not VAPTAB_1 and VAPTAB_1.1"
awk '$2 != "A" { print $3 }' "$scratch/nm" | sort >"$scratch/exported"
grep -v '^vaptab_[a-z_]*@@VAPTAB_1\(\.1\)\{0,1\}$' "$scratch/exported" >"$scratch/other" || true
if [ -s "$scratch/other" ]; then
  cat "$scratch/other" >&2
  fail "exported names other than vaptab_ ones at VAPTAB_1 or VAPTAB_1.1"
fi
sed -n 's/@@VAPTAB_1$//p' "$scratch/exported" >"$scratch/names_1"
sed -n 's/@@VAPTAB_1\.1$//p' "$scratch/exported" >"$scratch/names_1.1"

# A declaration's name is the word before its opening parenthesis.
declared() { sed -n 's/^[a-z].*[ *]\(vaptab_[a-z_]*\)(.*/\1/p' "$1" | sort; }
declared "$header" >"$scratch/declared"
declared "$first_header" >"$scratch/declared_first"
[ -s "$scratch/declared" ] || fail "no declaration found in $header"
[ -s "$scratch/declared_first" ] || fail "no declaration found in $first_header"
diff -u "$scratch/declared_first" "$scratch/names_1" ||
  fail "the names at VAPTAB_1 are not the functions of the first version's header"
comm -13 "$scratch/declared_first" "$scratch/declared" >"$scratch/added"
diff -u "$scratch/added" "$scratch/names_1.1" || fail "the names at VAPTAB_1.1 are not the functions the header adds"
comm -23 "$scratch/declared_first" "$scratch/declared" >"$scratch/dropped"
[ ! -s "$scratch/dropped" ] || fail "the header no longer declares $(tr '\n' ' ' <"$scratch/dropped")"

# " name@NODE VERSION" lines; the node's own line gives the version of all
# of its names.
sed -n 's/^ \(vaptab_[a-z_]*@VAPTAB_[0-9.]*\) .*/\1/p' "$symbols_file" | sort >"$scratch/listed"
sed 's/@@/@/' "$scratch/exported" | diff -u - "$scratch/listed" ||
  fail "the symbols file does not list the exported names at their nodes"
awk '$1 ~ /^VAPTAB_/ { split($1, n, "@"); since[n[2]] = $2 }
     $1 ~ /^vaptab_/ { split($1, n, "@"); name[NR] = $1; node[NR] = n[2]; version[NR] = $2 }
     END { for (k in name) if (!(node[k] in since) || version[k] != since[node[k]])
             print name[k] " " version[k] ", its node " node[k] " " since[node[k]] }' \
  "$symbols_file" >"$scratch/misdated"
if [ -s "$scratch/misdated" ]; then
  cat "$scratch/misdated" >&2
  fail "names of the symbols file with a version other than their node's"
fi
echo "exported symbols: $(wc -l <"$scratch/names_1") vaptab_ names at VAPTAB_1," \
  "$(wc -l <"$scratch/names_1.1") at VAPTAB_1.1, soname $soname"
