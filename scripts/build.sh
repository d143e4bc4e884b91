#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $SW_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SW_BUILD_DIR:-$root/build}
jobs=${SW_JOBS:-$(nproc)}
# Paths relative to the tree, so that clones and worktrees share cached objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Files compiled with a precompiled header are cached only when the cache
# may ignore the header's own macros and time stamps.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# Libraries, benchmarks and test programs compile as unity builds, libraries
# and benchmarks with a shared precompiled header; pass -DSW_UNITY=OFF or -DSW_PCH=OFF (they come later
# and win) to compile file by file or without them.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${SW_BUILD_TYPE:-RelWithDebInfo} -DSW_UNITY=ON -DSW_PCH=ON "$@" >/dev/null
cmake --build "$build" -j "$jobs"
