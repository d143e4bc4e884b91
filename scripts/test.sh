#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${SW_BUILD_DIR:-$root/build}
cd "$build"
ctest -j "${SW_JOBS:-$(nproc)}" --output-on-failure --timeout 900
