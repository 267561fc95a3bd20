#!/bin/sh
# The shared library's binary interface: the soname libvaptab.so.1, every
# defined dynamic symbol a vaptab_ name at a version node; one node for
# each release's header, VAPTAB_1 for the first and VAPTAB_1.1, VAPTAB_1.2,
# ... for those after it, each exactly the functions that its header adds
# to the one before; no function of an earlier header dropped; and the
# packages' symbols file listing each name at its node, with the version
# of that node's own line.
# Usage: exported_symbols.sh LIBRARY SYMBOLS_FILE HEADER_OF_VAPTAB_1 [HEADER_OF_VAPTAB_1.1 ...] HEADER
set -eu
library=$1
symbols_file=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  printf 'exported symbols: %s\n' "$*" >&2
  exit 1
}

soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libvaptab.so.1 ] || fail "soname '$soname', not libvaptab.so.1"

# The node of each header, oldest first.
node_of() { if [ "$1" -eq 0 ]; then echo VAPTAB_1; else echo "VAPTAB_1.$1"; fi; }
k=0
for header in "$@"; do
  node_of $k
  k=$((k + 1))
done >"$scratch/expected_nodes"

# Defined symbols with their versions; each version node is an absolute
# symbol of its own name.
nm -D --defined-only --with-symbol-versions "$library" >"$scratch/nm"
awk '$2 == "A" { print $3 }' "$scratch/nm" | sort >"$scratch/nodes"
sort "$scratch/expected_nodes" | diff -u - "$scratch/nodes" ||
  fail "the version nodes are not $(tr '\n' ' ' <"$scratch/expected_nodes")"
awk '$2 != "A" { print $3 }' "$scratch/nm" | sort >"$scratch/exported"
grep -v '^vaptab_[a-z_]*@@VAPTAB_1\(\.[0-9]*\)\{0,1\}$' "$scratch/exported" >"$scratch/other" || true
if [ -s "$scratch/other" ]; then
  cat "$scratch/other" >&2
  fail "exported names other than vaptab_ ones at a VAPTAB_1 node"
fi

# A declaration's name is the word before its opening parenthesis.
declared() { sed -n 's/^[a-z].*[ *]\(vaptab_[a-z_]*\)(.*/\1/p' "$1" | sort; }
: >"$scratch/declared_before"
k=0
for header in "$@"; do
  node=$(node_of $k)
  declared "$header" >"$scratch/declared"
  [ -s "$scratch/declared" ] || fail "no declaration found in $header"
  comm -23 "$scratch/declared_before" "$scratch/declared" >"$scratch/dropped"
  [ ! -s "$scratch/dropped" ] || fail "$header no longer declares $(tr '\n' ' ' <"$scratch/dropped")"
  comm -13 "$scratch/declared_before" "$scratch/declared" >"$scratch/added"
  sed -n "s/@@$(echo "$node" | sed 's/\./\\./g')\$//p" "$scratch/exported" >"$scratch/at_node"
  diff -u "$scratch/added" "$scratch/at_node" || fail "the names at $node are not the functions that $header adds"
  printf '%s at %s, ' "$(wc -l <"$scratch/at_node")" "$node" >>"$scratch/counts"
  cp "$scratch/declared" "$scratch/declared_before"
  k=$((k + 1))
done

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
echo "exported symbols: vaptab_ names $(cat "$scratch/counts")soname $soname"
