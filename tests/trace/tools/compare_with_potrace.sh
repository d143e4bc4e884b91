#!/usr/bin/env bash
# Our monochrome traces and general-colour layers against the potrace
# program on lucide-static icons rendered by rsvg-convert (see
# potrace_compare.cpp for what is compared and the limits).
#   compare_with_potrace.sh <potrace_compare> sample   a spread-out sample (ctest)
#   compare_with_potrace.sh <potrace_compare> full     every icon at 48 and 256 px, 100 at 1200
# Exit 77 (skipped) without potrace, rsvg-convert or the fetched icon set.
set -euo pipefail
tool=$1
scope=${2:-sample}
root=$(cd "$(dirname "$0")/../../.." && pwd)
for program in potrace rsvg-convert; do
  command -v "$program" >/dev/null || { echo "no $program: skipped"; exit 77; }
done
icons="$root/.cache/icons/lucide-static/node_modules/lucide-static/icons"
[[ -d $icons ]] || { echo "lucide-static not fetched (scripts/fetch-icons.sh lucide-static): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t all < <(find "$icons" -name '*.svg' | sort)
if [[ $scope == full ]]; then
  small=("${all[@]}")
  step=$(( ${#all[@]} / 100 ))
  jobs=4
  layerStep=10
else
  step=$(( ${#all[@]} / 4 ))
  small=()
  for ((i = 0; i < ${#all[@]}; i += 60)); do small+=("${all[$i]}"); done
  jobs=1
  layerStep=5
fi
large=()
for ((i = 0; i < ${#all[@]} && ${#large[@]} < 100; i += step)); do large+=("${all[$i]}"); done
[[ $scope == full ]] || large=("${large[@]:0:3}")
layered=()
for ((i = 0; i < ${#small[@]}; i += layerStep)); do layered+=("${small[$i]}"); done

# One run of the tool over a list, split into `jobs` parts side by side.
run() {
  local width=$1 extra=$2; shift 2
  local files=("$@") n=$# part
  for ((part = 0; part < jobs; part++)); do
    local chunk=()
    for ((i = part; i < n; i += jobs)); do chunk+=("${files[$i]}"); done
    ((${#chunk[@]})) || continue
    "$tool" --width "$width" --work "$work/$width-$extra-$part" $extra "${chunk[@]}" >"$work/out-$width-$extra-$part.txt" &
  done
  wait || true
  cat "$work"/out-"$width"-"$extra"-*.txt | grep -E 'FAILED|not rendered' || true
  cat "$work"/out-"$width"-"$extra"-*.txt | grep -E '^images [0-9]' | sed "s/^/$width px${extra:+ $extra}: /"
}
status=0
run 48 "" "${small[@]}"
run 256 "" "${small[@]}"
run 1200 "" "${large[@]}"
run 256 --layers "${layered[@]}"
if grep -l -E 'FAILED|not rendered' "$work"/out-*.txt >/dev/null; then status=1; fi
exit $status
