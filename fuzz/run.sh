#!/usr/bin/env bash
# Builds the fuzzing harnesses with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $SW_FUZZ_BUILD_DIR) and runs
# each for $SW_FUZZ_SECONDS seconds (20) from its seed corpus in
# fuzz/corpus/<harness>/. Names given on the command line run only those
# harnesses. A finding is kept under <build>/fuzz-findings/<harness>/ and
# fails the run once every harness has had its turn.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SW_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${SW_FUZZ_SECONDS:-20}
jobs=${SW_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for file in "$root"/fuzz/*_fuzz.cpp; do
    harnesses+=("$(basename "$file" .cpp)")
  done
fi

# Optimised enough to run many inputs a second, not so much that the
# sanitizers lose sight of what they check; line tables for the stacks.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 \
  -DSW_FUZZ=ON -DSW_UNITY=ON -DSW_PCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${harnesses[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}
# The readers that take a path, and the save road, write into a scratch
# folder of the harness and sync what they wrote; in memory that costs
# nothing.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
failed=()
for name in "${harnesses[@]}"; do
  seeds="$root/fuzz/corpus/$name"
  work="$build/fuzz-work/$name"
  findings="$build/fuzz-findings/$name"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  # New inputs go to the work folder; the seeds in the tree stay as they are.
  # An input is slow past 25 s: on a loaded two-core machine the dearest
  # inputs the harnesses allow take a few seconds.
  # The request roads are fuzzed with inputs long enough to nest far past
  # their bound.
  max_len=8192
  case "$name" in
    bridge_road_fuzz|companion_session_fuzz) max_len=1048576 ;;
  esac
  if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len="$max_len" \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz: $name clean (${runs:-?} inputs in ${seconds} s)"
  else
    echo "fuzz: $name FOUND A FAULT; the input is under $findings, the log's end:"
    tail -n 80 "$log"
    failed+=("$name")
  fi
done
if ((${#failed[@]} > 0)); then
  echo "fuzz: faults found by ${failed[*]}"
  exit 1
fi
