#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Shapewright needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  nlohmann-json3-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  # The interface in Chinese, Japanese and Korean, and in Hindi, Arabic,
  # Persian and Hebrew (fonts-noto-core also becomes the desktop's default
  # face).
  fonts-noto-cjk fonts-noto-core
  libstb-dev libjpeg-dev libpotrace-dev zlib1g-dev libpng-dev libexpat1-dev
  libdeflate-dev
  adwaita-icon-theme
  libcurl4-openssl-dev libsodium-dev libsecret-1-dev
  # Opened by soname on first use, so no program's NEEDED list names them.
  libcurl4 libsecret-1-0
  libgtest-dev libgmock-dev libbenchmark-dev libgumbo-dev
  xvfb xauth xdotool xclip wmctrl openbox x11-utils dbus xserver-xorg-video-dummy
  wx3.2-i18n libgtk-3-dev xdg-utils desktop-file-utils openssl
  libxml2-utils icoutils icnsutils imagemagick pngcheck libtiff-tools librsvg2-bin librsvg2-dev
  python3-jsonschema
  # Reads the sprite bitmaps back in the bridge's export check.
  python3-pil
  at-spi2-core python3-pyatspi
  # A browser engine loads saved outputs in the check that nothing they
  # hold runs or fetches.
  gir1.2-webkit2-4.1 python3-gi
  potrace strace
  gettext unzip
  tumbler gsettings-desktop-schemas libglib2.0-bin
  clang-14 libclang-rt-14-dev llvm-14
  locales
  stress-ng
  # code-server (from the npm registry, for the VS Code extension's check)
  # builds native modules against these.
  libkrb5-dev libxkbfile-dev libx11-dev
)

SUDO=
if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; fi

# Number fields are read the same under a desktop locale with a decimal
# comma; the dialog tests check that under German when it is installed and
# run the case in the C locale otherwise, so a machine that cannot generate
# it still sets up.
ensure_test_locales() {
  # The list is read whole first: grep -q leaves at its first match, and
  # under pipefail the cut-off writer would count as no match.
  local locales
  locales=$(locale -a 2>/dev/null || true)
  if command -v localedef >/dev/null 2>&1 && ! grep -qix 'de_DE\.utf-\?8' <<<"$locales"; then
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
      echo "setup: de_DE.UTF-8 could not be generated; the German number case runs in the C locale" >&2
  fi
}

# The MCP companion's tests drive it with the MCP SDK's own client, pinned by
# the lock file beside the test; npm ci installs exactly that tree.
install_mcp_sdk() {
  local sdk
  sdk="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/mcp-companion/sdk"
  if [[ -f "$sdk/package-lock.json" ]] && command -v npm >/dev/null 2>&1; then
    (cd "$sdk" && npm ci --no-audit --no-fund --loglevel=error) ||
      echo "setup: the MCP SDK test client could not be installed" >&2
  fi
}

# The code templates' tests read the generated components with their hosts'
# own tools (Babel, Vue's compiler, both renderers), pinned by the lock file
# beside the test; without them those tests say so and skip.
install_code_template_hosts() {
  local hosts
  hosts="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/svg/export/hosts"
  if [[ -f "$hosts/package-lock.json" ]] && command -v npm >/dev/null 2>&1; then
    (cd "$hosts" && npm ci --no-audit --no-fund --loglevel=error) ||
      echo "setup: the code templates' host tools could not be installed" >&2
  fi
}

missing=()
# The npm client fetches real icon sets for tests and benchmarks; a machine
# that already has one keeps it.
if ! command -v npm >/dev/null 2>&1; then PACKAGES+=(npm); fi
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  ensure_test_locales
  install_mcp_sdk
  install_code_template_hosts
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_test_locales
install_mcp_sdk
install_code_template_hosts
