#!/usr/bin/env bash
# The writing roads of ShapewrightCli (export, optimize, make-versions, the
# transforms, styles, palettes and sprite operations, the report and
# interruption) on lucide-static, @mdi/svg, Adwaita's scalable icons and the
# sprites the fetched sets ship, checked from outside. Exits 77 (skipped) without lucide-static.
#   tests/cli/write_roads.sh <ShapewrightCli> [part]
# A part (see PARTS in tools/write_roads.py) runs only that part.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:?usage: write_roads.sh <ShapewrightCli> [part]}
part=()
[[ -n ${2:-} ]] && part=(--part "$2")
icons="$root/.cache/icons"
lucide="$icons/lucide-static/node_modules/lucide-static/icons"
mdi="$icons/@mdi/svg/node_modules/@mdi/svg/svg"
adwaita=/usr/share/icons/Adwaita/scalable
[[ -d "$lucide" ]] || { echo "skipped: no lucide-static (run scripts/fetch-icons.sh lucide-static)"; exit 77; }
[[ -d "$mdi" ]] || mdi=""
[[ -d "$adwaita" ]] || adwaita=""
# The system interpreter: the set-up script gives it the schema validator.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
sprites=()
for sprite in "$icons"/*/node_modules/*/sprite.svg "$icons"/*/node_modules/@*/*/sprite.svg; do
  [[ -f "$sprite" ]] && sprites+=("$sprite")
done
exec "$python" "$root/tests/cli/tools/write_roads.py" "${part[@]}" "$program" "$lucide" "$mdi" "$adwaita" "${sprites[@]}"
