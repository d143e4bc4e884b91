#!/usr/bin/env bash
# Installs the npm package @resvg/resvg-js (the resvg renderer for node) into
# .cache/resvg-js and prints its node_modules folder, for benchmarks that
# time resvg beside this program's own rendering.
#   scripts/fetch-resvg.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest="$root/.cache/resvg-js"
if [[ ! -d "$dest/node_modules/@resvg/resvg-js" ]]; then
  mkdir -p "$dest"
  # The renderer's native part comes as an optional dependency per platform;
  # no install script needs to run.
  (cd "$dest" && npm install --silent --no-audit --no-fund --ignore-scripts --prefix "$dest" @resvg/resvg-js >&2)
fi
echo "$dest/node_modules"
