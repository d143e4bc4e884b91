#!/usr/bin/env bash
# Runs one GUI test program under its own virtual display with a fresh HOME
# and XDG folders, so no test sees the user's settings or another test's.
# Usage: gui-run.sh [--window-manager] [--fail-on-gtk-warnings]
#                   <screenshot folder> <program> [arguments...]
#   --window-manager        start openbox on the display first, as on a
#                           desktop: it decides focus, activation and placement
#                           (SW_GUI_WINDOW_MANAGER=openbox tells the tests).
#   --fail-on-gtk-warnings  the run fails when the toolkit printed a
#                           Gtk-CRITICAL or Gtk-WARNING line.
set -euo pipefail
window_manager=0
strict_gtk=0
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --window-manager) window_manager=1 ;;
    --fail-on-gtk-warnings) strict_gtk=1 ;;
    *) echo "gui-run: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
shots=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sw-gui.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/runtime" "$scratch/tmp" "$shots"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
# Temporary files too, so two runs of one program never share a scratch name.
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" SW_GUI_SHOTS="$shots"
unset SHAPEWRIGHT_MCP_PORT SW_GUI_WINDOW_MANAGER

run=("$@")
if ((window_manager)); then
  if ! command -v openbox >/dev/null || ! command -v xprop >/dev/null; then
    echo "gui-run: --window-manager needs openbox and xprop (scripts/setup.sh installs them)" >&2
    exit 1
  fi
  export SW_GUI_WINDOW_MANAGER=openbox
  # Openbox's own set-up, less its Alt+button bindings (window move and
  # resize), which would take the editor's Alt+click and Alt+drag gestures.
  sed -e '/<mousebind button="A-/,/<\/mousebind>/d' /etc/xdg/openbox/rc.xml >"$scratch/openbox.xml"
  export SW_OPENBOX_CONFIG="$scratch/openbox.xml"
  # The manager is running once it has named itself on the root window;
  # it goes when the program ends.
  run=(bash -c '
    openbox --sm-disable --config-file "$SW_OPENBOX_CONFIG" >/dev/null 2>&1 &
    manager=$!
    for _ in $(seq 300); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      echo "gui-run: openbox did not start" >&2
      kill "$manager" 2>/dev/null
      exit 1
    fi
    "$@"
    status=$?
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
    exit "$status"' gui-run-with-openbox "$@")
fi

# xvfb-run looks for a free display upwards from its start number; runs
# started at the same moment from one number can pick the same display, so
# each starts from a number of its own.
xvfb=(xvfb-run -n $((100 + RANDOM % 5000)) -a -s "-screen 0 1280x1024x24")
if ((!strict_gtk)); then
  "${xvfb[@]}" "${run[@]}"
  exit
fi
# The program's error output still reaches the caller as it comes; a copy
# is searched afterwards.
log="$scratch/stderr"
set +e
{ "${xvfb[@]}" "${run[@]}" 2>&1 1>&3 3>&- | tee "$log" >&2; } 3>&1
status=${PIPESTATUS[0]}
set -e
if grep -E 'Gtk-(CRITICAL|WARNING)' "$log" >/dev/null; then
  echo "gui-run: the toolkit printed warnings during the run:" >&2
  grep -E 'Gtk-(CRITICAL|WARNING)' "$log" | sort | uniq -c >&2
  ((status != 0)) || status=1
fi
exit "$status"
