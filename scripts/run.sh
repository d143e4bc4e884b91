#!/usr/bin/env bash
# Sets up, builds and starts the editor (arguments go to it, e.g. an SVG
# file). Without a display it says so and renders a real icon set to PNG
# files with the render benchmark instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${SW_BUILD_DIR:-$root/build}
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/Shapewright" "$@"
fi
echo "run: no display; rendering an icon set to PNG files instead of starting the editor" >&2
icons=$(bash "$root/scripts/fetch-icons.sh" lucide-static)
out="$root/out/png"
mkdir -p "$out"
"$build/render_bench" "$icons" --width 256 --out "$out"
echo "PNG files written to $out"
