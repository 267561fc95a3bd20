#!/bin/sh
# Runs the autopkgtests of debian/tests/control against the packages DEB...
# that `make deb` built, installed on this machine: as root on a throwaway
# machine (CI=true) it installs them with apt-get, with each test's other
# Depends, runs each test's script from the source tree's top as
# autopkgtest would (a fresh AUTOPKGTEST_TMP, the script's standard error
# a failure), and removes the packages again. autopkgtest itself would need
# a testbed (a container or a virtual machine) of its own.
# Usage: scripts/run-autopkgtests.sh DEB...
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
control=$source_dir/debian/tests/control
say() { printf 'autopkgtest: %s\n' "$*"; }
fail() {
  printf 'autopkgtest: FAILED: %s\n' "$*" >&2
  exit 1
}
if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != true ]; then
  say "skipped: the packages are installed for their tests as root on a throwaway machine (CI=true) only"
  exit 0
fi
packages=
debs=
for deb in "$@"; do
  packages="$packages $(dpkg-deb -f "$deb" Package)"
  debs="$debs $(realpath "$deb")"
done
for path in /usr/bin/vaptab /usr/include/vaptab.h; do
  if [ -e "$path" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
    say "skipped: $path is there and no package owns it"
    exit 0
  fi
done

# Each paragraph's Tests and Depends, as "name... | depends" lines.
tests=$(awk -v RS= '{
  gsub(/\n[ \t]+/, " ")
  tests = ""; depends = ""
  n = split($0, lines, "\n")
  for (i = 1; i <= n; i++) {
    if (lines[i] ~ /^Tests:/) { tests = lines[i]; sub(/^Tests:[ \t]*/, "", tests) }
    if (lines[i] ~ /^Depends:/) { depends = lines[i]; sub(/^Depends:[ \t]*/, "", depends) }
  }
  if (tests != "") print tests "|" depends
}' "$control" | grep -v '^#')
[ -n "$tests" ] || fail "no test in $control"
# The Depends that are not the packages built here (@ stands for them all).
others=$(echo "$tests" | cut -d'|' -f2 | tr ',' '\n' | sed 's/^ *//; s/ *$//; s/ .*//' | grep -v '^@$' | sort -u |
  while read -r name; do
    case " $packages " in *" $name "*) ;; *) echo "$name" ;; esac
  done)

scratch=$(mktemp -d)
cleanup() {
  # shellcheck disable=SC2086 # one word a package
  apt-get remove -y -qq $packages >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
say "apt-get install of$packages"
# shellcheck disable=SC2086 # one word a package or file
apt-get install -y -qq $debs $others >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get install"; }

count=0
echo "$tests" | cut -d'|' -f1 | tr ' ' '\n' | grep -v '^$' >"$scratch/names"
while read -r name; do
  tmp=$scratch/$name
  mkdir "$tmp"
  (cd "$source_dir" && env -u PYTHONPATH AUTOPKGTEST_TMP="$tmp" "debian/tests/$name") >"$scratch/$name.out" \
    2>"$scratch/$name.err" </dev/null || { cat "$scratch/$name.out" "$scratch/$name.err" >&2; fail "$name"; }
  if [ -s "$scratch/$name.err" ]; then
    cat "$scratch/$name.err" >&2
    fail "$name wrote to standard error"
  fi
  say "$name: PASS ($(tail -n 1 "$scratch/$name.out"))"
  count=$((count + 1))
done <"$scratch/names"
say "$count tests passed; removing$packages"
