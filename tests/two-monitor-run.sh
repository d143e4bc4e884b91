#!/usr/bin/env bash
# Runs one GUI test program on a display with two monitors side by side,
# 1280x1024 at (0, 0) and 1024x768 at (1280, 0), each on an output of its
# own as on a real desktop, with a fresh HOME and XDG folders like
# gui-run.sh. The display is an X server with the dummy video driver; the
# virtual framebuffer server cannot place two heads apart, and toolkits
# ignore a monitor without an output. The server runs unprivileged: as root
# it is started as "nobody" so that it never takes a virtual terminal.
# Exits 77 (skipped) when the dummy driver is not installed.
# Usage: two-monitor-run.sh <screenshot folder> <program> [arguments...]
set -euo pipefail
shots=$1
shift

xorg=/usr/lib/xorg/Xorg
driver=/usr/lib/xorg/modules/drivers/dummy_drv.so
if [[ ! -x $xorg || ! -e $driver ]]; then
  echo "two-monitor-run: skipped, the X server's dummy driver is not installed (xserver-xorg-video-dummy)" >&2
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sw-gui2.XXXXXX")
# The server's folder must be reachable by the unprivileged server.
server_base=${TMPDIR:-/tmp}
if [[ $(id -u) -eq 0 ]]; then server_base=/tmp; fi
server=$(mktemp -d "$server_base/sw-xorg.XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$scratch" "$server"
}
trap cleanup EXIT
# A run stopped from outside (a test timeout) still takes its server down.
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/runtime" "$scratch/tmp" "$shots"
chmod 700 "$scratch/runtime"
chmod 755 "$server"
mkdir -p "$server/log"

cat >"$server/two-monitors.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 65536
  Option "Monitor-DUMMY0" "first"
  Option "Monitor-DUMMY1" "second"
EndSection
Section "Monitor"
  Identifier "first"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Option "PreferredMode" "1280x1024"
  Option "Position" "0 0"
  Option "Primary" "true"
EndSection
Section "Monitor"
  Identifier "second"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Option "Enable" "true"
  Option "PreferredMode" "1024x768"
  Option "Position" "1280 0"
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "first"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2304 1024
  EndSubSection
EndSection
EOF

# Only clients holding this cookie may connect, as with xvfb-run.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$server/auth"
xauth -q -f "$server/auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"

run_as=()
if [[ $(id -u) -eq 0 ]]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody "$server/log" "$server/auth"
fi
chmod 600 "$server/auth"

# The server picks a free display number and writes it once it accepts
# clients.
: >"$server/display"
(
  cd "$server"
  # A non-root server takes its configuration only by a relative name, and
  # keeps its log under XDG_DATA_HOME. Keys do not repeat, as on the display
  # of gui-run.sh.
  exec "${run_as[@]}" env XDG_DATA_HOME="$server/log" "$xorg" -displayfd 3 -config two-monitors.conf \
    -auth "$server/auth" -noreset -nolisten tcp -novtswitch -keeptty -ardelay 60000 3>"$server/display" >/dev/null 2>&1
) &
pid=$!
number=
for _ in $(seq 200); do
  number=$(tr -dc '0-9' <"$server/display")
  [[ -n $number ]] && break
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [[ -z $number ]]; then
  echo "two-monitor-run: the X server with the dummy driver did not start; its log:" >&2
  cat "$server"/log/xorg/*.log >&2 2>/dev/null || true
  exit 1
fi

: >"$scratch/Xauthority"
xauth -q -f "$scratch/Xauthority" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$number" XAUTHORITY="$scratch/Xauthority"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" SW_GUI_SHOTS="$shots"
# Tells the tests that need two monitors that this display has them.
export SW_TWO_MONITOR_DISPLAY=1
unset SHAPEWRIGHT_MCP_PORT WAYLAND_DISPLAY
set +e
"$@"
status=$?
set -e
exit "$status"
