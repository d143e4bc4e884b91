#!/usr/bin/env bash
# The commands' and the command history's tests built with AddressSanitizer
# and UndefinedBehaviorSanitizer (SW_SANITIZE_ADDRESS) in a build folder of
# their own, so that a use of freed memory or undefined behaviour on an
# undo path fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SW_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${SW_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSW_SANITIZE_ADDRESS=ON \
  -DSW_UNITY=ON -DSW_PCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target test_commands test_commands_history
cd "$build"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for program in test_commands test_commands_history; do
  echo "sanitized: $program"
  "./$program" --gtest_brief=1
done
