#!/usr/bin/env bash
# Fetches a real-world icon set from the npm registry into .cache/icons/<package>
# and prints the folder that holds its SVG files.
#   scripts/fetch-icons.sh [package]      (default: lucide-static)
# Known layouts: lucide-static, bootstrap-icons, @tabler/icons, @mdi/svg,
# simple-icons, remixicon (the last in one folder per category), flag-icons
# (colour flags with clip paths, masks and gradients; the 4:3 set),
# svg-country-flags (flags with use, markers, text and transforms).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pkg=${1:-lucide-static}
dest="$root/.cache/icons/$pkg"
if [[ ! -d "$dest/node_modules/$pkg" ]]; then
  mkdir -p "$dest"
  (cd "$dest" && npm install --silent --no-audit --no-fund --ignore-scripts --prefix "$dest" "$pkg" >&2)
fi
case "$pkg" in
  lucide-static) echo "$dest/node_modules/lucide-static/icons" ;;
  bootstrap-icons) echo "$dest/node_modules/bootstrap-icons/icons" ;;
  @tabler/icons) echo "$dest/node_modules/@tabler/icons/icons" ;;
  @mdi/svg) echo "$dest/node_modules/@mdi/svg/svg" ;;
  simple-icons) echo "$dest/node_modules/simple-icons/icons" ;;
  remixicon) echo "$dest/node_modules/remixicon/icons" ;;
  flag-icons) echo "$dest/node_modules/flag-icons/flags/4x3" ;;
  svg-country-flags) echo "$dest/node_modules/svg-country-flags/svg" ;;
  *) echo "$dest/node_modules/$pkg" ;;
esac
