#!/usr/bin/env bash
# Fails when a C++ file of ours deviates from .clang-format, naming each one.
# Checks every file each time (tracked and new ones), several at once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'; }
else
  list() { find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print; }
fi
bad=$(list | while read -r f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
  xargs -0 -n 16 -P "$(nproc)" sh -c '
    for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh |
  sort)
if [ -n "$bad" ]; then
  echo "Not formatted as .clang-format says (fix with clang-format -i <file>):"
  echo "$bad" | sed 's/^/  /'
  exit 1
fi
echo "All C++ files follow .clang-format."
