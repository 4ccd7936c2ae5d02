#!/usr/bin/env bash
# Configures and builds the project into build/ (or $PARLEX_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLEX_BUILD_DIR:-$top/build}
type=${PARLEX_BUILD_TYPE:-RelWithDebInfo}
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  # Several checkouts side by side rebuild the same sources; a compiler cache saves that.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}"
fi
cmake --build "$build" --parallel "$(nproc)"
