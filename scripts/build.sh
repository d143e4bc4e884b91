#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $SW_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SW_BUILD_DIR:-$root/build}
jobs=${SW_JOBS:-$(nproc)}
# Paths relative to the tree, so that clones and worktrees share cached objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Libraries and benchmarks compile as unity builds (test programs never do);
# pass -DSW_UNITY=OFF (it comes later and wins) to compile file by file.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${SW_BUILD_TYPE:-RelWithDebInfo} -DSW_UNITY=ON "$@" >/dev/null
cmake --build "$build" -j "$jobs"
