#!/usr/bin/env bash
# Draws every editable icon of the fetched real sprites twice, as its
# standalone projection and as the sprite showing it through <use>, with the
# element model (render_bench) and with rsvg-convert, at 24 and 256 pixels,
# and counts the pairs that look alike (ImageMagick's compare, 16% channel
# fuzz, at most 0.2% of the pixels differing).
#   scripts/check-sprite-projections.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SW_ALL_ICONS=1 SW_PAIRS_OUT="$work/pairs" "$build/test_sprites_engine" \
  --gtest_filter='SpriteRealSets.ProjectionsDrawLikeTheSpriteShowingTheIcon' >/dev/null
for size in 24 256; do
  "$build/render_bench" "$work/pairs" --width "$size" --height "$size" --out "$work/model-$size" | tail -1
  find "$work/pairs" -name '*.svg' -print0 | while IFS= read -r -d '' svg; do
    out="$work/rsvg-$size/${svg#"$work/pairs/"}"
    mkdir -p "$(dirname "$out")"
    rsvg-convert -w "$size" -h "$size" -o "${out%.svg}.png" "$svg"
  done
done
for renderer in model rsvg; do
  for size in 24 256; do
    total=0 alike=0
    limit=$(( size * size / 500 ))
    while IFS= read -r -d '' entry; do
      sprite=${entry%.entry.png}.sprite.png
      total=$((total + 1))
      differing=$(compare -metric AE -fuzz 16% "$entry" "$sprite" null: 2>&1 || true)
      differing=${differing%% *}
      if [[ "$differing" =~ ^[0-9.e+]+$ ]] && awk -v d="$differing" -v l="$limit" 'BEGIN { exit !(d <= l) }'; then
        alike=$((alike + 1))
      else
        echo "differs ($renderer, $size px): ${entry#"$work/$renderer-$size/"}"
      fi
    done < <(find "$work/$renderer-$size" -name '*.entry.png' -print0)
    echo "$renderer $size px: $alike of $total icons alike"
  done
done
