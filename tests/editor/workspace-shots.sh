#!/usr/bin/env bash
# Screenshots of the editor's two workspaces, the Icon Editor and the Icon
# Explorer, in the light and the dark appearance, taken from the editor
# program of a given build. Two builds' shots can then be compared pixel by
# pixel (compare -metric AE), for instance before and after a change that
# should not alter what the window draws.
#
# Usage: tests/editor/workspace-shots.sh <build-dir> <out-dir>
#   Writes editor-light.png, editor-dark.png, explorer-light.png and
#   explorer-dark.png into <out-dir>.
#
# Each appearance is a fresh start of the program on its own virtual display,
# with a home and XDG folders of its own whose only settings are the
# appearance, no update check, and no blinking caret, transitions or
# fading scroll bars in the toolkit. The display (2048x1536, 24 bits, no window manager) is larger
# than the window's first size, so that nothing resizes the window while it
# starts: the canvas's first zoom depends on the size it starts with. The home
# has the same path on every run, because a folder the window shows (the
# Explorer's) must not differ between two builds' shots. The workspaces are
# reached with their keys, F4 and F5, as a user would; a shot is taken once
# the screen has stayed the same for a second and a half.
#
# Needs xvfb-run, xdotool and ImageMagick's import and compare
# (scripts/setup.sh installs them). Runs one at a time per user.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 <build-dir> <out-dir>" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
program="$build/Shapewright"
if [[ ! -x $program ]]; then
  echo "workspace-shots: no editor program at $program" >&2
  exit 1
fi
for tool in xvfb-run xdotool import compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "workspace-shots: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done

# The fixed home: removed before and after use, never shared by two runs.
base="${TMPDIR:-/tmp}/sw-workspace-shots-$(id -u)"
rm -rf "$base"
mkdir -m 700 "$base"
trap 'rm -rf "$base"' EXIT

# Runs inside the virtual display: $1 program, $2 fixed home, $3 appearance
# (light or dark), $4 out folder.
driver=$(cat <<'DRIVER'
set -euo pipefail
program=$1 home=$2 appearance=$3 out=$4
mkdir -p "$home/home" "$home/config/Shapewright" "$home/config/gtk-3.0" "$home/data" "$home/cache" \
  "$home/runtime" "$home/tmp"
chmod 700 "$home/config/Shapewright" "$home/runtime"
export HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
# The appearance as the Preferences sheet stores it: 1 light, 2 dark. No
# update check: its window or message would cover the workspace.
mode=1
[[ $appearance == dark ]] && mode=2
printf '[Options]\nInterfaceColorRequestedMode=%s\nUpdateAutoApplication=0\n' "$mode" \
  >"$home/config/Shapewright/Shapewright.conf"
chmod 600 "$home/config/Shapewright/Shapewright.conf"
# A blinking caret, a running transition or a scroll bar that fades out
# would never let a grab settle, or would settle at a chance moment.
export GTK_OVERLAY_SCROLLING=0
printf '[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n' >"$home/config/gtk-3.0/settings.ini"

"$program" >"$home/program.log" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
trap stop EXIT

window=""
for _ in $(seq 600); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "workspace-shots: the program ended before showing its window:" >&2
    cat "$home/program.log" >&2
    exit 1
  fi
  window=$(xdotool search --onlyvisible --pid "$pid" --name 'Shapewright' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
if [[ -z $window ]]; then
  echo "workspace-shots: no window of the program appeared" >&2
  exit 1
fi

# Settled: four grabs in a row, half a second apart, are the same.
settled_shot() {
  local target=$1 previous="$home/previous.png" current="$home/current.png" difference same=0
  import -window root "$previous"
  for _ in $(seq 120); do
    sleep 0.5
    import -window root "$current"
    difference=$(compare -metric AE "$previous" "$current" null: 2>&1 || true)
    if [[ $difference == 0 ]]; then
      same=$((same + 1))
      if ((same == 3)); then
        mv "$current" "$target"
        return
      fi
    else
      same=0
    fi
    mv "$current" "$previous"
  done
  echo "workspace-shots: the screen did not settle for $target; keeping the last grab" >&2
  mv "$previous" "$target"
}

press() {
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "$1"
}

press F4
settled_shot "$out/editor-$appearance.png"
press F5
settled_shot "$out/explorer-$appearance.png"
DRIVER
)

for appearance in light dark; do
  rm -rf "${base:?}"/*
  # Each run starts its display search from a number of its own, as the GUI
  # tests' runner does, so that runs started together do not collide.
  xvfb-run -n $((100 + RANDOM % 5000)) -a -s "-screen 0 2048x1536x24" bash -c "$driver" workspace-shots-driver \
    "$program" "$base" "$appearance" "$out"
done
ls "$out"/editor-light.png "$out"/editor-dark.png "$out"/explorer-light.png "$out"/explorer-dark.png
