#!/usr/bin/env python3
"""Runs clang-tidy on one source file, as CTest's tidy:<file> test.

A file whose preprocessed text (itself and every header it includes), compile
flags, .clang-tidy and clang-tidy version are those of an earlier clean run is
not parsed again: the same input gives the same verdict. Anything else is
checked in full."""

import hashlib
import json
import os
import shlex
import subprocess
import sys


def main() -> int:
    tidy, build, source, config = sys.argv[1:5]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entry = next((e for e in json.load(f) if e["file"] == source), None)
    if entry is None:
        print(f"{source}: not in compile_commands.json")
        return 1
    args = shlex.split(entry["command"])
    pre, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a == "-o":
            skip = True
        elif a != "-c":
            pre.append(a)
    if os.path.basename(pre[0]) == "ccache":
        pre = pre[1:]
    text = subprocess.run(pre + ["-E", "-o", "-"], cwd=entry["directory"],
                          capture_output=True).stdout
    key = hashlib.sha256()
    for part in (text, entry["command"].encode(), open(config, "rb").read(),
                 subprocess.run([tidy, "--version"], capture_output=True).stdout):
        key.update(hashlib.sha256(part).digest())
    stamp = os.path.join(build, "tidy-clean", key.hexdigest())
    if text and os.path.exists(stamp):
        return 0
    result = subprocess.run([tidy, "-p", build, "--quiet", source])
    if result.returncode == 0 and text:
        os.makedirs(os.path.dirname(stamp), exist_ok=True)
        open(stamp, "w").close()
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
