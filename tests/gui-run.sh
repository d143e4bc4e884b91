#!/usr/bin/env bash
# Runs one GUI test program under its own virtual display with a fresh HOME
# and XDG folders, so no test sees the user's settings or another test's.
# Usage: gui-run.sh [--window-manager] [--fail-on-gtk-warnings]
#   (SW_GUI_SCREEN, e.g. 1280x720x24, sets the screen; 1280x1024x24 else)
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
# The desktop's interface face is DejaVu Sans, whichever other fonts the
# machine holds (the Noto families, there for scripts DejaVu lacks, would
# otherwise become the default face): the checks measure texts and fonts in
# one face on every machine. Glyphs the face lacks still come from the others.
mkdir -p "$XDG_CONFIG_HOME/fontconfig"
cat >"$XDG_CONFIG_HOME/fontconfig/fonts.conf" <<'FONTS'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>DejaVu Sans</family></prefer>
  </alias>
</fontconfig>
FONTS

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
    echo "gui-run: $(date +%T.%N | cut -c1-12) the program ended ($status)" >&2
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
    echo "gui-run: $(date +%T.%N | cut -c1-12) the window manager ended" >&2
    exit "$status"' gui-run-with-openbox "$@")
fi

# The server picks a free display itself (-displayfd) and writes its number
# once it accepts clients: runs started at the same moment cannot take one
# display, as they could when a free number was looked for first (the
# loser's clients then met the winner's server and its cookie). It never
# resets: a server resets when its last client leaves, and refuses the
# clients that connect meanwhile, so the window manager, starting while
# the wait below asked the server once and left, was turned away.
# Keys do not repeat (the server's longest repeat delay, 60 s): xdotool
# presses and releases each key apart, and on a loaded machine it may not
# run again before the default 660 ms have passed, when the server would
# add presses of its own (one Ctrl+Shift+V inverting twice, "150" typed as
# "1550").
with_display() {
  local cookie number pid status
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  : >"$scratch/server-auth"
  xauth -q -f "$scratch/server-auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
  : >"$scratch/display"
  Xvfb -displayfd 3 -screen 0 "${SW_GUI_SCREEN:-1280x1024x24}" -auth "$scratch/server-auth" -nolisten tcp -noreset -ardelay 60000 \
    3>"$scratch/display" >/dev/null 2>"$scratch/xvfb.log" &
  pid=$!
  number=
  for _ in $(seq 600); do
    number=$(tr -dc '0-9' <"$scratch/display")
    [[ -n $number ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -z $number ]]; then
    echo "gui-run: Xvfb did not start; its output:" >&2
    cat "$scratch/xvfb.log" >&2
    kill "$pid" 2>/dev/null
    return 1
  fi
  : >"$scratch/Xauthority"
  xauth -q -f "$scratch/Xauthority" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
  set +e
  DISPLAY=":$number" XAUTHORITY="$scratch/Xauthority" "$@"
  status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "gui-run: $(date +%T.%N | cut -c1-12) the display server ended" >&2
  return "$status"
}
# What the run started and left running (a program its test killed could
# not end its own children) would hold ctest's output open, and ctest would
# wait for it until the entry's time-out: every process that still carries
# this run's runtime folder in its environment is named on the error output
# (shown with a failure) and ended.
end_leftovers() {
  local environ pid left=()
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$$" ]] && continue
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$scratch/runtime"; then
      left+=("$pid")
    fi
  done
  ((${#left[@]})) || return 0
  echo "gui-run: still running after the program ended:" >&2
  ps -o pid,ppid,etimes,args -p "$(IFS=,; echo "${left[*]}")" >&2 || true
  kill -KILL "${left[@]}" 2>/dev/null || true
}
if ((!strict_gtk)); then
  with_display "${run[@]}"
  status=$?
  end_leftovers
  exit "$status"
fi
# The program's error output still reaches the caller as it comes; a copy
# is searched afterwards.
log="$scratch/stderr"
set +e
{ with_display "${run[@]}" 2>&1 1>&3 3>&- | tee "$log" >&2; } 3>&1
status=${PIPESTATUS[0]}
set -e
if grep -E 'Gtk-(CRITICAL|WARNING)' "$log" >/dev/null; then
  echo "gui-run: the toolkit printed warnings during the run:" >&2
  grep -E 'Gtk-(CRITICAL|WARNING)' "$log" | sort | uniq -c >&2
  ((status != 0)) || status=1
fi
end_leftovers
exit "$status"
