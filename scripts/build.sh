#!/usr/bin/env bash
# Configures and builds the project into build/ (or $PARLEX_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLEX_BUILD_DIR:-$top/build}
type=${PARLEX_BUILD_TYPE:-RelWithDebInfo}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type"
fi
cmake --build "$build" --parallel "$(nproc)"
