#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
# Real icon sets for the tests that check geometry and exports on real
# icons (they skip a set that could not be fetched).
for pkg in lucide-static @mdi/svg simple-icons remixicon bootstrap-icons flag-icons svg-country-flags; do
  bash "$root/scripts/fetch-icons.sh" "$pkg" >/dev/null || echo "test: icon set $pkg not fetched" >&2
done
# resvg for node, the outside renderer the opening-fidelity tests draw with
# beside this program's own.
bash "$root/scripts/fetch-resvg.sh" >/dev/null || echo "test: resvg not fetched" >&2
build=${SW_BUILD_DIR:-$root/build}
# The tools that check the VS Code extension's package from outside; their
# first install takes longer than a test may.
for tool in vsce code-server; do
  SW_VSCODE_TOOLS_INSTALL_ONLY=1 bash "$root/tests/ide/vscode-extension/check_vscode_package.sh" "$tool" \
    "$root/src/ide/vscode-extension" "$build/vscode-extension" >/dev/null 2>&1 || echo "test: $tool not installed" >&2
done
cd "$build"
# Three slots for two cores: an entry that drives a window mostly waits on
# it and takes one, an entry that computes takes two (cmake/Targets.cmake).
# Two slots per core are faster still, but then the computing entries starve
# the windows' tests of the processor and their waits run out.
cores=${SW_JOBS:-$(nproc)}
ctest -j "$(((3 * cores + 1) / 2))" --output-on-failure --timeout 900
