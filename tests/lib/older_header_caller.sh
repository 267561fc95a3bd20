#!/bin/sh
# A program built against an earlier release's header runs with today's
# library: each vaptab_ function it calls is bound at a version node of that
# release (VAPTAB_1, or VAPTAB_1 and VAPTAB_1.1), and it prints the versions
# of its header and of the library.
# Usage: older_header_caller.sh PROGRAM NODES HEADER_VERSION LIBRARY_VERSION
#   NODES: the nodes its calls may bind at, e.g. "VAPTAB_1 VAPTAB_1.1"
set -eu
program=$1
fail() {
  printf 'older header caller: %s\n' "$*" >&2
  exit 1
}

references=$(readelf --dyn-syms --wide "$program" | awk '$7 == "UND" && $8 ~ /^vaptab_/ { print $8 }')
[ -n "$references" ] || fail "$program calls no vaptab_ function"
other=$(printf '%s\n' "$references" | while read -r reference; do
  found=no
  for node in $2; do [ "${reference#*@}" = "$node" ] && found=yes; done
  [ $found = yes ] || echo "$reference"
done)
[ -z "$other" ] || fail "calls bound elsewhere than at $2: $other"
for node in $2; do
  printf '%s\n' "$references" | grep -q "@$node\$" || fail "no call bound at $node"
done

output=$("$program") || fail "$program failed"
[ "$output" = "header $3, library $4" ] || fail "'$output', not 'header $3, library $4'"
echo "older header caller: $(printf '%s\n' "$references" | wc -l) functions at $2; $output"
