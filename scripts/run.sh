#!/usr/bin/env bash
# Sets up, builds and runs the program's main job. Until the editor window
# lands this renders a real icon set to PNG files with the render benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
icons=$(bash "$root/scripts/fetch-icons.sh" lucide-static)
out="$root/out/png"
mkdir -p "$out"
"${SW_BUILD_DIR:-$root/build}/render_bench" "$icons" --width 256 --out "$out"
echo "PNG files written to $out"
