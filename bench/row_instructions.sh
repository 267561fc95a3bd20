#!/bin/sh
# Instructions of one table row, counted by valgrind: each driver runs its
# rows 200 and 400 times, and the difference, divided by the rows of 200
# tables, leaves out the start and end of the process.
#   row_instructions.sh label=driver...
set -eu
if ! command -v valgrind >/dev/null 2>&1; then
  echo "instructions per row: valgrind is not installed, not counted"
  exit 0
fi
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" "$2" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
for contender in "$@"; do
  label=${contender%%=*}
  driver=${contender#*=}
  rows_per_table=$("$driver")
  few=$(count "$driver" 200)
  many=$(count "$driver" 400)
  echo "instructions per row, $label: $(( (many - few) / (200 * rows_per_table) ))"
done
