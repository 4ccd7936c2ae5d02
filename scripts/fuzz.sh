#!/usr/bin/env bash
# Builds the fuzz programs with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $PARLEX_FUZZ_DIR) and runs
# one of them. See fuzz/README.md.
#   scripts/fuzz.sh <target> [seconds] [more libFuzzer options]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 <target> [seconds] [libFuzzer options]; targets:" >&2
  ls "$top/fuzz/corpus" >&2
  exit 2
fi
target=$1
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
build=${PARLEX_FUZZ_DIR:-$top/build-fuzz}
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARLEX_FUZZ=ON -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}"
fi
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build "$build" --parallel "$jobs" --target "fuzz_$target"

# New inputs go to the working corpus; the committed one is only read.
work="$build/corpus/$target"
mkdir -p "$work"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$top/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$top/.ci/ubsan.supp
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
  "$@" "$work" "$top/fuzz/corpus/$target"
