#!/bin/sh
# Runs one libFuzzer target for FUZZ_SECONDS (60 by default) on a fresh copy
# of its seed corpus; a crash, leak, timeout or memory blow-up fails it, with
# the end of the fuzzer's log. The copy, the log and any crashing input stay
# in WORK_DIR as corpus-NAME, NAME.log and NAME-*.
# Usage: scripts/run-fuzzer.sh FUZZER SEED_CORPUS WORK_DIR NAME
set -eu
fuzzer=$1
seeds=$2
work=$3
name=$4
seconds=${FUZZ_SECONDS:-60}
rm -rf "$work/corpus-$name"
cp -r "$seeds" "$work/corpus-$name"
echo "fuzzing $name for $seconds s"
if ! "$fuzzer" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 -timeout=20 \
  -artifact_prefix="$work/$name-" -print_final_stats=1 "$work/corpus-$name" >"$work/$name.log" 2>&1; then
  tail -40 "$work/$name.log"
  exit 1
fi
grep -E '^stat::number_of_executed_units' "$work/$name.log"
