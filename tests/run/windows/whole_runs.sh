#!/bin/sh
# Whole runs of vaptab.exe, as the zip holds it, through pipes under Wine,
# each with its full exit status (read by exit_status.exe), and where the
# Linux program is built, beside the same run of it: a table's file and the
# console's bytes must be the same, byte for byte. One case a run: CTest
# runs each as a test of its own, whole_run.CASE, so that a failure names
# its case. Ends with 0, 1 for a failure, or 77 for a case that cannot run
# here.
# Usage: whole_runs.sh --cases
#        whole_runs.sh CASE CMAKE WINE ZIP EXIT_STATUS_EXE HOLD_LOCK_EXE [LINUX_VAPTAB]
#        whole_runs.sh set_up_nobody|stop_nobody WINE
# The second user's Wine prefix (of the case read_only) is made and its
# server started, then stopped, by the fixture's set_up_nobody and
# stop_nobody, in $VAPTAB_WINE_NOBODY_HOME (${TMPDIR:-/tmp}/vaptab-wine-nobody
# unless set).
set -u
cases=$(printf '%s\n' zip help table_0_370 table_-50_250 locked_file console reader_gone_csv reader_gone_table \
  exact_thousandths exact_energies energy_table bad_destination end_of_input end_at_destination math_failure interrupt \
  full_disk_csv full_disk_table full_disk_redirected_csv full_disk_redirected_table no_printer read_only)
if [ "${1:-}" = --cases ]; then
  printf '%s\n' "$cases"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)

# The read-only table file needs a user who cannot write it: root can,
# under Wine as elsewhere. The run is nobody's, in a folder of nobody's,
# with a Wine prefix of its own kept there for the next time. Sets
# as_owner to the command that runs a command as that user, or to nothing
# where there is none.
owner=nobody
home=${VAPTAB_WINE_NOBODY_HOME:-${TMPDIR:-/tmp}/vaptab-wine-$owner}
find_owner() {
  as_owner=
  if [ "$(id -u)" -eq 0 ] && id "$owner" >/dev/null 2>&1; then
    if command -v setpriv >/dev/null 2>&1; then
      as_owner="setpriv --reuid=$(id -u "$owner") --regid=$(id -g "$owner") --clear-groups"
    elif command -v runuser >/dev/null 2>&1; then
      as_owner="runuser -u $owner --"
    fi
  fi
}

case ${1:-} in
  set_up_nobody)
    wine=$2
    find_owner
    if [ -n "$as_owner" ]; then
      mkdir -p "$home" && chown "$owner" "$home" && chmod 755 "$home" && $as_owner test -w "$home" || as_owner=
    fi
    if [ -z "$as_owner" ]; then
      echo "no Wine prefix of $owner: it needs root, a user '$owner' to run as, and a folder of its own at $home"
      exit 0
    fi
    # Its first boot, quietly, and its server, ahead of the case.
    HOME=$home $as_owner sh "$here/wine_prefix.sh" "$wine" "$home/prefix"
    exit
    ;;
  stop_nobody)
    find_owner
    [ -n "$as_owner" ] && [ -f "$home/prefix/system.reg" ] || exit 0
    HOME=$home $as_owner sh "$here/wine_prefix.sh" "$2" "$home/prefix" stop
    exit
    ;;
esac

case=${1:-}
printf '%s\n' "$cases" | grep -qxF -- "$case" || { echo "no case '$case': the cases are $(echo "$cases" | tr '\n' ' ')"; exit 2; }
cmake=$2
wine=$3
zip=$4
exit_status=$5
hold_lock=$6
linux=${7:-}
[ -x "$linux" ] || { echo "no Linux program at '$linux': the runs are not compared with its runs"; linux=; }
work=$(mktemp -d)
# The small file system of the full disk's runs, should one still be there.
trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
skipped=

fail() {
  printf 'FAIL %s: %s\n' "$case" "$*"
  failures=$((failures + 1))
}

skip() {
  echo "skipped $case: $*"
  skipped=yes
}

# The program as the zip holds it.
mkdir "$work/zip"
(cd "$work/zip" && "$cmake" -E tar xf "$zip") || { fail "$zip cannot be unpacked"; exit 1; }
exe=$work/zip/vaptab.exe

# The Windows name of a file under Wine's drive Z:, which is /.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# run CASE ANSWERS: vaptab.exe, and the Linux program where there is one,
# each in a folder of its own (windows/, linux/) with the answers (printf's
# escapes) on standard input; each leaves out, err and status there.
run() {
  case=$1
  mkdir -p "$work/$case/windows" "$work/$case/linux"
  (cd "$work/$case/windows" && printf '%b' "$2" | "$wine" "$exit_status" status "$(windows_path "$exe")" >out 2>err)
  [ -s "$work/$case/windows/status" ] || fail "exit_status.exe wrote no status: $(cat "$work/$case/windows/err")"
  [ -n "$linux" ] || return 0
  (cd "$work/$case/linux" && printf '%b' "$2" | "$linux" >out 2>err; echo $? >status)
}

expect_status() {
  got=$(tr -d '\r' <"$work/$case/windows/status" 2>/dev/null)
  [ "$got" = "$1" ] || fail "exit status $got, not $1"
}

# The same FILE (out, err or the table file) from both programs.
expect_same() {
  [ -n "$linux" ] || return 0
  cmp -s "$work/$case/windows/$1" "$work/$case/linux/$1" || fail "$1 differs from the Linux program's"
}

# Line N of the report on standard error, without its CR LF.
report_line() { sed -n "$1p" "$work/$case/windows/err" | tr -d '\r'; }

expect_report_line() {
  got=$(report_line "$1")
  [ "$got" = "$2" ] || fail "report line $1 is '$got', not '$2'"
}

expect_no_report() { [ ! -s "$work/$case/windows/err" ] || fail "a report: $(cat "$work/$case/windows/err")"; }

# The traceback's header, then frames of the program named by routine.
expect_traceback_from() {
  expect_report_line "$1" "Image              PC        Routine            Line        Source             "
  sed -n "$(($1 + 1)),\$p" "$work/$case/windows/err" | grep -q '^vaptab\.exe  *[0-9A-F]\{8\}  main ' ||
    fail "no frame of main in the traceback: $(cat "$work/$case/windows/err")"
}

# run_into_head CASE ARGUMENT...: a table of the command line into a pipe
# whose reader (head -1) goes away after the first line, from either
# program; each leaves out (what head was given), err and status.
run_into_head() {
  case=$1
  shift
  mkdir -p "$work/$case/windows" "$work/$case/linux"
  (cd "$work/$case/windows" &&
    "$wine" "$exit_status" status "$(windows_path "$exe")" "$@" </dev/null 2>err | head -1 >out)
  [ -s "$work/$case/windows/status" ] || fail "exit_status.exe wrote no status: $(cat "$work/$case/windows/err")"
  [ -n "$linux" ] || return 0
  (cd "$work/$case/linux" && { "$linux" "$@" </dev/null 2>err; echo $? >status; } | head -1 >out)
}

# run_hashed CASE ARGUMENT...: a table of the command line from either
# program, its output kept as its SHA-256 in out (a table of millions of
# rows need not be kept to be compared), its errors in err.
run_hashed() {
  case=$1
  shift
  mkdir -p "$work/$case/windows" "$work/$case/linux"
  (cd "$work/$case/windows" &&
    "$wine" "$exit_status" status "$(windows_path "$exe")" "$@" </dev/null 2>err | sha256sum >out)
  [ -s "$work/$case/windows/status" ] || fail "exit_status.exe wrote no status: $(cat "$work/$case/windows/err")"
  [ -n "$linux" ] || return 0
  (cd "$work/$case/linux" && { "$linux" "$@" </dev/null 2>err; echo $? >status; } | sha256sum >out)
}

# run_on_full_disk CASE [--output]: vaptab.exe with its standard output
# redirected by this shell, or with --output by exit_status.exe as Windows'
# own shell redirects it, and then beside it the Linux program, redirected
# by this shell. Each leaves table_file (the file), err and status in its
# folder.
run_on_full_disk() {
  case=$1
  mkdir -p "$work/$case/windows" "$work/$case/linux"
  if [ "${2:-}" = --output ]; then
    (cd "$work/$case/windows" && "$wine" "$exit_status" --output "$(windows_path "$work/full/table_file")" status \
      "$(windows_path "$exe")" $full_disk_table </dev/null >out 2>err)
  else
    (cd "$work/$case/windows" &&
      "$wine" "$exit_status" status "$(windows_path "$exe")" $full_disk_table </dev/null >"$work/full/table_file" 2>err)
  fi
  # Moved away, which makes room for the next run.
  mv "$work/full/table_file" "$work/$case/windows/table_file"
  [ -s "$work/$case/windows/status" ] || fail "exit_status.exe wrote no status: $(cat "$work/$case/windows/err")"
  [ -n "$linux" ] && [ "${2:-}" = --output ] || return 0
  (cd "$work/$case/linux" && "$linux" $full_disk_table </dev/null >"$work/full/table_file" 2>err; echo $? >status)
  mv "$work/full/table_file" "$work/$case/linux/table_file"
}


# The zip: the program, and the README and the copyright for Windows'
# readers, every line ended by CR LF.
zip_case() {
  [ "$(cd "$work/zip" && ls)" = "$(printf 'COPYRIGHT.txt\nREADME.txt\nvaptab.exe')" ] ||
    fail "it holds $(cd "$work/zip" && ls | tr '\n' ' ')"
  for text in README.txt COPYRIGHT.txt; do
    [ -s "$work/zip/$text" ] || fail "$text is empty"
    # A line feed without its CR, or a last line without its end.
    if tr -d '\r' <"$work/zip/$text" | cmp -s - "$work/zip/$text" || [ "$(tail -c 2 "$work/zip/$text")" != "$(printf '\r\n')" ] ||
      [ "$(tr -cd '\n' <"$work/zip/$text" | wc -c)" -ne "$(tr -cd '\r' <"$work/zip/$text" | wc -c)" ]; then
      fail "$text does not end every line with CR LF"
    fi
  done
  # Every exit status of the manual page, as Windows gives it, is a line of
  # README.txt's list: a report's number N is 0xC0000000 + N beside N; 130
  # for Ctrl+C is Windows' own 0xC000013A; SIGTERM's 143 has no Windows
  # form.
  readme=$(tr -d '\r' <"$work/zip/README.txt")
  statuses=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH [^E]/{/^\.TP/{n;s/^\.B //p}}' "$source_dir/doc/vaptab.1" | tr ',' ' ')
  [ -n "$statuses" ] || fail "no exit status in $source_dir/doc/vaptab.1"
  for status in $statuses; do
    case $status in
      0 | 1 | 2 | 3 | 125 | 141) line="    $status  " ;;
      130) line="    3221225786  (0xC000013A" ;;
      143) continue ;;
      *) line="    $((0xC0000000 + status))  $status  " ;;
    esac
    printf '%s\n' "$readme" | grep -q "^$line" || fail "README.txt lists no status '$line' for $status"
  done
  # COPYRIGHT.txt: the holders and the licence's words of the Debian
  # copyright file, without its fields.
  copyright=$(tr -d '\r' <"$work/zip/COPYRIGHT.txt")
  sed -n -e 's/^Copyright: /Copyright /p' -e '/^License:/,/^[^ ]/{/^ [^.]/s/^ //p}' "$source_dir/packaging/copyright" |
    while IFS= read -r line; do
      printf '%s\n' "$copyright" | grep -qxF "$line" || { echo "FAIL zip: COPYRIGHT.txt has no line '$line'"; exit 1; }
    done || failures=$((failures + 1))
  if printf '%s\n' "$copyright" | grep -q '^[A-Z][A-Za-z-]*:'; then
    fail "COPYRIGHT.txt has the Debian file's fields"
  fi
}

# The help of vaptab.exe names Windows' own printer, shell, statuses and
# documents, none of Linux's.
help_case() {
  mkdir -p "$work/$case/windows"
  (cd "$work/$case/windows" && "$wine" "$exit_status" status "$(windows_path "$exe")" --help </dev/null >out 2>err)
  expect_status 0
  expect_no_report
  for words in "the printer PRN" "net use LPT1:" "| vaptab > NUL" "0xC000013A" "README.txt, beside vaptab.exe"; do
    grep -qF "$words" "$work/$case/windows/out" || fail "the help does not say '$words'"
  done
  for words in /dev/lp0 CUPS /dev/null "man vaptab"; do
    ! grep -qF "$words" "$work/$case/windows/out" || fail "the help says '$words'"
  done
}

# Tables to the file, of the dialog's answers: first, last, step, 1.
table_case() {
  run "table_$1_$2" "$1\n$2\n4\n1\n\n"
  expect_status 0
  expect_no_report
  expect_same VAPTABV30.DOC
  expect_same out
  [ -s "$work/$case/windows/VAPTABV30.DOC" ] || fail "no table file"
}

# A run whose table file another holds locked says so and waits; once the
# lock is given back it writes its table whole.
locked_file_case() {
  mkdir -p "$work/$case/windows" "$work/$case/linux"
  mkfifo "$work/$case/holder_input"
  exec 4<>"$work/$case/holder_input"
  # No process but this shell keeps the FIFO's writing end (4>&-), so that
  # closing it ends the holder's input.
  (cd "$work/$case/windows" && "$wine" "$hold_lock" VAPTABV30.DOC <../holder_input >../holder_output 2>&1) 4>&- &
  holder=$!
  tries=0
  until grep -q locked "$work/$case/holder_output" 2>/dev/null || [ "$tries" -ge 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  (cd "$work/$case/windows" &&
    printf '0\n370\n4\n1\n\n' | "$wine" "$exit_status" status "$(windows_path "$exe")" >out 2>err) 4>&- &
  waiting=$!
  # Time enough for a run that did not wait to end.
  sleep 3
  [ ! -s "$work/$case/windows/status" ] || fail "the run did not wait for the lock: $(cat "$work/$case/holder_output")"
  exec 4>&-
  wait "$holder"
  wait "$waiting"
  expect_status 0
  # The file's path, then the program's words for the wait, in Shift-JIS.
  case "$(report_line 1)" in
    "vaptab: $(windows_path "$work/$case/windows")\VAPTABV30.DOC"?*) ;;
    *) fail "no word of the wait: $(cat "$work/$case/windows/err")" ;;
  esac
  [ -n "$linux" ] || return 0
  (cd "$work/$case/linux" && printf '0\n370\n4\n1\n\n' | "$linux" >out 2>err)
  expect_same VAPTABV30.DOC
}

console_case() {
  run console "0\n100\n4\n3\n\n"
  expect_status 0
  expect_no_report
  expect_same out
}

# A reader that has gone ends the run quietly, as on Linux: 128 + SIGPIPE,
# no report, and the reader was given the same first line. The table is far
# more than a pipe holds, so that its writes outlast the reader.
reader_gone_case() {
  run_into_head "reader_gone_$1" --format=$1 --step=0.001 0 2700
  expect_status 141
  expect_no_report
  expect_same out
  [ -s "$work/$case/windows/out" ] || fail "the reader was given nothing"
  [ -z "$linux" ] || [ "$(cat "$work/$case/linux/status")" = 141 ] ||
    fail "the Linux program ended with $(cat "$work/$case/linux/status"), not 141"
}

# Every digit the same on both systems: all 2,700,001 rows at every
# thousandth of a degree, each value written out exactly, with the
# program's own correctly rounded exp and log on both.
exact_thousandths_case() {
  run_hashed exact_thousandths --format=csv --exact --step=0.001 0 2700
  expect_status 0
  expect_no_report
  expect_same out
}

# So are the energy columns, at every hundredth of a degree to 400 °C,
# where the liquid's values end, and the table page of chosen columns.
exact_energies_case() {
  run_hashed exact_energies --format=csv --exact --columns=all --step=0.01 0 400
  expect_status 0
  expect_no_report
  expect_same out
}

energy_table_case() {
  run_hashed energy_table --columns=t_C,h1_kJ_kg,hfg_kJ_kg,s2_kJ_kgK,u2_kJ_kg --step=0.5 0 380
  expect_status 0
  expect_no_report
  expect_same out
}

# 0xC0000000 plus the number: 64, then 24 at two of the dialog's reads.
bad_destination_case() {
  run bad_destination "0\n100\n4\nx\n"
  expect_status 3221225536
  expect_report_line 1 'vaptab: severe (64): input conversion error, unit -4, file CONIN$'
  expect_traceback_from 2
  expect_same out
}

end_of_input_case() {
  run end_of_input ""
  expect_status 3221225496
  expect_report_line 1 'vaptab: severe (24): end-of-file during read, unit -4, file CONIN$'
  expect_traceback_from 2
  expect_same out
}

end_at_destination_case() {
  run end_at_destination "0\n100\n4\n"
  expect_status 3221225496
  expect_report_line 1 'vaptab: severe (24): end-of-file during read, unit -4, file CONIN$'
  expect_same out
}

# At 2720 °C the exponential of the vapour volume overflows: the rows
# before it stay in the file, which gets its last line feed at close.
math_failure_case() {
  run math_failure "2700\n2800\n4\n1\n\n"
  expect_status 3
  expect_report_line 1 ''
  expect_report_line 2 'run-time error M6203: MATH'
  expect_report_line 3 '- exp: OVERFLOW error'
  expect_traceback_from 4
  expect_same VAPTABV30.DOC
}

# Ctrl+C at the console while the program waits for the last temperature:
# the report, and Windows' own status for it, 0xC000013A.
# The answers come from a FIFO that this shell holds open, so that the
# input does not end.
interrupt_case() {
  mkdir -p "$work/$case/windows"
  mkfifo "$work/$case/answers"
  exec 3<>"$work/$case/answers"
  printf '0\n' >&3
  (cd "$work/$case/windows" &&
    "$wine" "$exit_status" --ctrl-c-after 1500 status "$(windows_path "$exe")" <../answers >out 2>err) 3>&-
  exec 3>&-
  if grep -q 'no console to press Ctrl+C in' "$work/$case/windows/err"; then
    skip "Wine gave no console"
    return
  fi
  expect_status 3221225786
  expect_report_line 1 'vaptab: error (200): program aborting due to control-C event'
  [ "$(wc -l <"$work/$case/windows/err")" -eq 1 ] || fail "more than the report line: $(cat "$work/$case/windows/err")"
}

# A full disk: a file system of 12 KiB of the case's own, which root
# mounts, too small for the table of the command line that goes to a file
# there (far more than 12 KiB). The write is refused part-way and the
# shared code cuts the file back.
mount_full_disk() {
  full_disk_table="--format=$1 --step=1 0 370"
  mkdir "$work/full"
  if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=12k vaptab-full "$work/full" 2>/dev/null; then
    skip "it needs root, who can mount a small file system"
    return 1
  fi
}

# A handle with the file's name is cut back as on Linux, and the report is
# the write's, beside the Linux program's.
full_disk_case() {
  mount_full_disk "$1" || return 0
  run_on_full_disk "full_disk_$1" --output
  expect_status 3221225510
  expect_report_line 1 'vaptab: No space left on device'
  expect_report_line 2 'vaptab: severe (38): error during write, unit 6, file CON'
  expect_traceback_from 3
  expect_same table_file
  umount "$work/full"
}

# Wine refuses every cut of a file behind a handle it made from a Linux
# shell's descriptor: whether or not it is cut, the file holds nothing but
# bytes of the table in their places, never a later write over the torn
# record, and the run ends with a report.
full_disk_redirected_case() {
  mount_full_disk "$1" || return 0
  run_on_full_disk "full_disk_redirected_$1"
  [ "$(tr -d '\r' <"$work/$case/windows/status")" != 0 ] || fail "the run ended as though the table were whole"
  [ -s "$work/$case/windows/err" ] || fail "no report"
  (cd "$work/$case/windows" && "$wine" "$exit_status" whole_status "$(windows_path "$exe")" $full_disk_table \
    </dev/null >whole_table 2>whole.err)
  [ "$(tr -d '\r' <"$work/$case/windows/whole_status")" = 0 ] || fail "the whole table: $(cat "$work/$case/windows/whole.err")"
  cmp -s -n "$(wc -c <"$work/$case/windows/table_file")" "$work/$case/windows/table_file" "$work/$case/windows/whole_table" ||
    fail "the file holds what is not the table's: $(cmp "$work/$case/windows/table_file" "$work/$case/windows/whole_table")"
  umount "$work/full"
}

# Wine's prefix has no printer port: "PRN" does not exist.
no_printer_case() {
  run no_printer "0\n100\n4\n2\n"
  expect_status 3221225501
  expect_report_line 1 'vaptab: severe (29): file not found, unit 6, file PRN'
  expect_traceback_from 2
}

# A read-only table file, as nobody, in nobody's Wine prefix that the
# fixture made (set_up_nobody).
read_only_case() {
  find_owner
  if [ -z "$as_owner" ] || ! $as_owner test -w "$home" 2>/dev/null || [ ! -f "$home/prefix/system.reg" ]; then
    skip "it needs root, a user '$owner' to run as, and that user's Wine prefix in $home"
    return
  fi
  folder=$($as_owner mktemp -d "$home/run.XXXXXX")
  cp "$exe" "$exit_status" "$folder/"
  chmod a+r "$folder/vaptab.exe" "$folder/exit_status.exe"
  printf 'an old table\r\n' >"$folder/VAPTABV30.DOC"
  chmod 444 "$folder/VAPTABV30.DOC"
  (cd "$folder" && printf '0\n100\n4\n1\n\n' | HOME=$home WINEPREFIX=$home/prefix $as_owner \
    "$wine" exit_status.exe status vaptab.exe >out 2>err)
  mkdir -p "$work/$case"
  ln -s "$folder" "$work/$case/windows"
  expect_status 3221225519
  expect_report_line 1 "vaptab: severe (47): write to READONLY file, unit 6, file $(windows_path "$folder")\\VAPTABV30.DOC"
  expect_traceback_from 2
  [ "$(cat "$folder/VAPTABV30.DOC")" = "$(printf 'an old table\r\n')" ] || fail "the read-only file was changed"
  rm -rf "$folder"
}

case $case in
  table_*_*) table=${case#table_}; table_case "${table%_*}" "${table#*_}" ;;
  reader_gone_* | full_disk_redirected_* | full_disk_*) "${case%_*}_case" "${case##*_}" ;;
  *) "${case}_case" ;;
esac

if [ "$failures" -ne 0 ]; then
  exit 1
fi
[ -z "$skipped" ] || exit 77
echo "$case: as expected"
