#!/usr/bin/env bash
# Configures and builds into build/ (or $KUVERO_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KUVERO_BUILD_DIR:-build}"
launcher=()
# Clones in other folders share the compiler cache, which also keeps the files that use a
# precompiled header (cmake/PrecompiledHeaders.cmake).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$build"
