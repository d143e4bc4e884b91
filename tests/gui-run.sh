#!/usr/bin/env bash
# Runs one GUI test program under its own virtual display with a fresh HOME
# and XDG folders, so no test sees the user's settings or another test's.
# Usage: gui-run.sh <screenshot folder> <program> [arguments...]
set -euo pipefail
shots=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sw-gui.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/runtime" "$scratch/tmp" "$shots"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
# Temporary files too, so two runs of one program never share a scratch name.
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" SW_GUI_SHOTS="$shots"
unset SHAPEWRIGHT_MCP_PORT
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
