#!/bin/sh
# A program built against the first version's header runs with today's
# library: each vaptab_ function it calls is bound at the version node
# VAPTAB_1, and it prints the versions of its header and of the library.
# Usage: first_version_caller.sh PROGRAM FIRST_VERSION LIBRARY_VERSION
set -eu
program=$1
fail() {
  printf 'first version caller: %s\n' "$*" >&2
  exit 1
}

references=$(readelf --dyn-syms --wide "$program" | awk '$7 == "UND" && $8 ~ /^vaptab_/ { print $8 }')
[ -n "$references" ] || fail "$program calls no vaptab_ function"
other=$(printf '%s\n' "$references" | grep -v '^vaptab_[a-z_]*@VAPTAB_1$' || true)
[ -z "$other" ] || fail "calls bound elsewhere than at VAPTAB_1: $other"

output=$("$program") || fail "$program failed"
[ "$output" = "header $2, library $3" ] || fail "'$output', not 'header $2, library $3'"
echo "first version caller: $(printf '%s\n' "$references" | wc -l) functions at VAPTAB_1; $output"
