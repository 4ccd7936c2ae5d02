#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $PARLEX_SANITIZE_DIR) and runs it. Any report stops
# the test it happens in, so the run fails. .ci/lsan.supp and .ci/ubsan.supp
# name the other libraries whose reports are not ours, each with its reason.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLEX_SANITIZE_DIR:-$top/build-sanitize}
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$flags" "${launcher[@]}"
fi
# Sanitized compiles take much memory; a shared machine must not run out of it.
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$top/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$top/.ci/ubsan.supp
cd "$build"
# The format and tidy checks (label "static") read sources, not this build;
# ./test has run them already.
ctest --output-on-failure --parallel 8 --timeout 900 -LE static "$@"
