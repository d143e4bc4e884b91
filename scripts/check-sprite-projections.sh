#!/usr/bin/env bash
# Draws editable icons of the fetched real sprites twice, as the standalone
# projection and as the sprite showing the icon through <use>, with the
# element model (render_bench) and with rsvg-convert, at 24 and 256 pixels,
# and counts the pairs that look alike (ImageMagick's compare, 16% channel
# fuzz, at most 0.2% of the pixels differing). Every eighth icon by default;
# SW_ALL_ICONS=1 draws all, which takes hours: each sprite copy holds the
# sprite's shared content.
#   scripts/check-sprite-projections.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SW_PAIRS_OUT="$work/pairs" "$build/test_sprites_engine" \
  --gtest_filter='SpriteRealSets.ProjectionsDrawLikeTheSpriteShowingTheIcon' >/dev/null
for size in 24 256; do
  "$build/render_bench" "$work/pairs" --width "$size" --height "$size" --out "$work/model-$size" | tail -1
  (cd "$work/pairs" && find . -name '*.svg' -print0) | SIZE=$size WORK=$work xargs -0 -P 3 -n 1 sh -c '
    out="$WORK/rsvg-$SIZE/${1%.svg}.png"
    mkdir -p "$(dirname "$out")"
    rsvg-convert -w "$SIZE" -h "$SIZE" -o "$out" "$WORK/pairs/$1"' sh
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
