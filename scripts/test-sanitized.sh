#!/usr/bin/env bash
# The commands' and the command history's tests built with AddressSanitizer
# and UndefinedBehaviorSanitizer (SW_SANITIZE_ADDRESS) in a build folder of
# their own, so that a use of freed memory or undefined behaviour on an
# undo path fails the run; then the command-line program of the same build
# started for real on a read, a planned write and a meta command, so that
# its start-up, review and planning run under the sanitizers too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SW_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${SW_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSW_SANITIZE_ADDRESS=ON \
  -DSW_UNITY=ON -DSW_PCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target test_commands test_commands_history ShapewrightCli
cd "$build"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for program in test_commands test_commands_history; do
  echo "sanitized: $program"
  "./$program" --gtest_brief=1
done

# Each run must end with the exit code its result names and print no
# sanitizer report (a report ends the program: AddressSanitizer aborts it,
# UndefinedBehaviorSanitizer exits 1, which a check could also answer).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/icons"
printf '%s' '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M4 4h16v16H4z" fill="#336699"/><circle cx="12" cy="12" r="5" fill="currentColor"/></svg>' >"$work/icons/square.svg"
printf '%s' '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><g stroke="red"><path d="M1 1L15 15"/></g></svg>' >"$work/icons/line.svg"
run_cli() {
  local expected=$1
  shift
  echo "sanitized: ShapewrightCli $*"
  local code=0
  ./ShapewrightCli "$@" --format json >"$work/out.json" 2>"$work/err.txt" || code=$?
  if [ "$code" -ne "$expected" ] || grep -qE 'runtime error:|Sanitizer' "$work/err.txt"; then
    echo "ShapewrightCli $* ended with exit code $code, expected $expected" >&2
    cat "$work/err.txt" "$work/out.json" >&2
    exit 1
  fi
}
run_cli 0 command list
run_cli 0 check --input-dir "$work/icons"
run_cli 0 inspect --input "$work/icons/square.svg"
run_cli 0 export --input-dir "$work/icons" --output-dir "$work/out" --type png --sizes 16,32 --dry-run
if [ -e "$work/out" ]; then
  echo "the dry run wrote $work/out" >&2
  exit 1
fi
# A real write through the PNG and ICO encoders of the batch road.
run_cli 0 export --input-dir "$work/icons" --output-dir "$work/out" --type ico --sizes 16,32,256
for name in square line; do
  if ! [ -s "$work/out/$name.ico" ]; then
    echo "the export wrote no $name.ico" >&2
    ls -la "$work/out" >&2 || true
    exit 1
  fi
done
