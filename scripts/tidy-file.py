#!/usr/bin/env python3
"""Runs clang-tidy on one source file, as CTest's tidy:<file> test.

A file whose preprocessed text (itself and every header it includes), compile
flags, .clang-tidy and clang-tidy version are those of an earlier clean run is
not parsed again: the same input gives the same verdict. Anything else is
checked in full. The clean verdicts are kept in the user's cache folder with
the checkout's and the build's paths taken out, so that checkouts side by side
share them."""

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
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__))).encode()
    build_path = os.path.abspath(build).encode()

    def neutral(data: bytes) -> bytes:
        return data.replace(build_path, b"@BUILD@").replace(top, b"@TOP@")

    key = hashlib.sha256()
    for part in (neutral(text), neutral(entry["command"].encode()), open(config, "rb").read(),
                 subprocess.run([tidy, "--version"], capture_output=True).stdout):
        key.update(hashlib.sha256(part).digest())
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    stamp = os.path.join(cache, "parlex-tidy-clean", key.hexdigest())
    if text and os.path.exists(stamp):
        return 0
    # Kind to builds running beside it on a shared machine.
    os.nice(5)
    result = subprocess.run([tidy, "-p", build, "--quiet", source])
    if result.returncode == 0 and text:
        os.makedirs(os.path.dirname(stamp), exist_ok=True)
        open(stamp, "w").close()
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
