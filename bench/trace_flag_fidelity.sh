#!/usr/bin/env bash
# Colour-trace fidelity on flag-icons: every flag rendered by rsvg-convert at
# 256 px wide on white, traced in colour by trace_bench, rendered back at the
# same size and compared with the source by ImageMagick's mean absolute
# error (normalised 0..1). Prints every failed trace and the spread.
#   bench/trace_flag_fidelity.sh <trace_bench> [width]
set -euo pipefail
bench=$1
width=${2:-256}
root=$(cd "$(dirname "$0")/.." && pwd)
flags=$(bash "$root/scripts/fetch-icons.sh" flag-icons)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/png" "$work/svg" "$work/back"
for flag in "$flags"/*.svg; do
  rsvg-convert -w "$width" --background-color=white -o "$work/png/$(basename "${flag%.svg}").png" "$flag"
done
"$bench" "$work/png" --mode colour --out "$work/svg" 2>"$work/bench.err" | tail -1
grep '^failed' "$work/bench.err" || true
: >"$work/mae.txt"
for png in "$work"/png/*.png; do
  name=$(basename "${png%.png}")
  [[ -f "$work/svg/$name.svg" ]] || continue
  size=$(identify -format '%w %h' "$png")
  rsvg-convert -w "${size% *}" -h "${size#* }" --background-color=white -o "$work/back/$name.png" "$work/svg/$name.svg"
  mae=$(compare -metric MAE "$png" "$work/back/$name.png" null: 2>&1 || true)
  mae=${mae#*(}
  echo "${mae%)} $name" >>"$work/mae.txt"
done
sort -g "$work/mae.txt" >"$work/sorted.txt"
n=$(wc -l <"$work/sorted.txt")
pick() { sed -n "$(( ($1 * (n - 1)) / 100 + 1 ))p" "$work/sorted.txt"; }
echo "worst five:"; tail -5 "$work/sorted.txt"
echo "$n flags compared: MAE min $(pick 0 | cut -d' ' -f1), median $(pick 50 | cut -d' ' -f1), p90 $(pick 90 | cut -d' ' -f1), max $(pick 100 | cut -d' ' -f1)"
