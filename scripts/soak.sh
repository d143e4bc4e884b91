#!/usr/bin/env bash
# Runs the built test suite several times in a row while other work keeps
# the processors busy, and prints each run's failures, its time and its
# slowest entries: a test that fails only on a loaded machine shows here.
#
# Usage: soak.sh [--runs N] [--cpus LIST] [--load N] [--jobs N] [--slowest N]
#                [--shuffle N] [--gui] [-- ctest arguments...]
#   --runs N      how many runs (3)
#   --cpus LIST   pins the suite and the load to these processors
#                 (taskset's list, e.g. 0-7); all of them when not given
#   --load N      busy workers kept running meanwhile, on the same
#                 processors (the number of those processors; 0: none).
#                 stress-ng's when it is installed, else shell loops.
#   --jobs N      ctest's slot count (scripts/test.sh's for the processors)
#   --slowest N   how many of the slowest entries each run lists (10)
#   --shuffle N   each test program runs its tests N times over, in a new
#                 random order each time (GTEST_SHUFFLE, GTEST_REPEAT)
#   --gui         only the entries that run a whole GUI test program (or a
#                 shard of one) under its display
# Arguments after -- go to ctest (e.g. -R 'editor/' to soak part of the
# suite). The build is $SW_BUILD_DIR or build/; run scripts/build.sh first.
# The log of each run is kept under <build>/soak/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SW_BUILD_DIR:-$root/build}
runs=3
cpus=
load=
jobs=
slowest=10
shuffle=
gui=0
extra=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --slowest) slowest=$2; shift 2 ;;
    --shuffle) shuffle=$2; shift 2 ;;
    --gui) gui=1; shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ ! -f $build/CTestTestfile.cmake ]]; then
  echo "soak: no built suite in $build (run scripts/build.sh first)" >&2
  exit 1
fi

if [[ -n $shuffle ]]; then
  export GTEST_SHUFFLE=1 GTEST_REPEAT=$shuffle
fi
if ((gui)); then
  # The GUI programs' entries run tests/gui-run.sh (or the two-monitor
  # display); the other programs' entries are their single tests.
  gui_entries=$(cd "$build" && ctest --show-only=json-v1 |
    python3 -c 'import json, re, sys
names = [t["name"] for t in json.load(sys.stdin)["tests"]
         if any(word.endswith(("gui-run.sh", "two-monitor-run.sh")) for word in t.get("command", []))]
print("^(" + "|".join(re.escape(n) for n in names) + ")$")')
  extra=(-R "$gui_entries" "${extra[@]}")
fi

pin=()
if [[ -n $cpus ]]; then
  pin=(taskset -c "$cpus")
  cores=$(taskset -c "$cpus" nproc)
else
  cores=$(nproc)
fi
[[ -n $load ]] || load=$cores
# The slot count scripts/test.sh takes for this many processors.
[[ -n $jobs ]] || jobs=$(((3 * cores + 1) / 2))

workers=()
stop_load() {
  local pid
  for pid in "${workers[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${workers[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  workers=()
}
trap stop_load EXIT
start_load() {
  ((load > 0)) || return 0
  if command -v stress-ng >/dev/null; then
    "${pin[@]}" stress-ng --cpu "$load" --quiet >/dev/null 2>&1 &
    workers+=($!)
  else
    local i
    for ((i = 0; i < load; ++i)); do
      "${pin[@]}" bash -c 'while :; do :; done' &
      workers+=($!)
    done
  fi
}

# The real icon sets, as scripts/test.sh fetches them, so that the runs are
# its runs (a set that could not be fetched skips its tests).
for pkg in lucide-static @mdi/svg simple-icons remixicon bootstrap-icons flag-icons; do
  bash "$root/scripts/fetch-icons.sh" "$pkg" >/dev/null || echo "soak: icon set $pkg not fetched" >&2
done

logs=$build/soak
mkdir -p "$logs"
summary=()
failed_runs=0
echo "soak: $runs runs, ctest -j $jobs on $cores processors${cpus:+ ($cpus)}, $load busy workers${shuffle:+, each program $shuffle times shuffled}"
start_load
for ((run = 1; run <= runs; ++run)); do
  log=$logs/run-$run.log
  started=$(date +%s.%N)
  set +e
  (cd "$build" && "${pin[@]}" ctest -j "$jobs" --output-on-failure --timeout 900 "${extra[@]}") >"$log" 2>&1
  status=$?
  set -e
  seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')
  # ctest's lines: "  12/345 Test  #67: name ......   Passed   12.34 sec".
  failures=$(grep -E '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ' "$log" | grep -vE '(Passed|\*\*\*Skipped) +[0-9.]+ sec' |
    sed -E 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: +([^ ]+) [ .*]*(.*)$/\1 (\2)/' || true)
  entries=$(grep -cE '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ' "$log" || true)
  echo
  echo "run $run: ${seconds} s, $entries entries, exit $status"
  if [[ -n $failures ]]; then
    echo "  failed:"
    sed 's/^/    /' <<<"$failures"
    failed_runs=$((failed_runs + 1))
  else
    echo "  failed: none"
  fi
  echo "  slowest:"
  grep -E '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ' "$log" |
    sed -E 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: +([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
    sort -rn | awk -v n="$slowest" 'NR <= n { printf "    %7.1f s  %s\n", $1, $2 }'
  count=0
  [[ -z $failures ]] || count=$(grep -c . <<<"$failures")
  summary+=("run $run: ${seconds} s, $count of $entries entries failed")
done
stop_load
echo
echo "soak: summary (logs in $logs)"
printf '  %s\n' "${summary[@]}"
((failed_runs == 0))
