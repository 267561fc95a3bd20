#!/bin/sh
# The static archive defines no global name but the shared library's own
# exported ones: every other name of its objects is local to it, so that a
# program linked with it can define any name of its own.
# Usage: archive_symbols.sh ARCHIVE SHARED_LIBRARY
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  printf 'archive symbols: %s\n' "$*" >&2
  exit 1
}
nm -g --defined-only "$1" | awk 'NF == 3 { print $3 }' | sort >"$scratch/archive"
nm -D --defined-only "$2" | awk 'NF == 3 && $2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort >"$scratch/shared"
[ -s "$scratch/shared" ] || fail "no name exported by $2"
diff -u "$scratch/shared" "$scratch/archive" || fail "the archive's global names are not the shared library's exported ones"
echo "archive symbols: $(wc -l <"$scratch/archive") global names, all exported by the shared library"
