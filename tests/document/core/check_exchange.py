#!/usr/bin/env python3
"""Checks the program's TMX and XLIFF files with translate-toolkit's readers:
every pair reads back unchanged; an XLIFF whose target was edited with the
toolkit, and a TMX the toolkit wrote, read back into the program unchanged."""
import json
import os
import subprocess
import sys
import tempfile

from translate.storage import tmx, xliff

tool = sys.argv[1]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append("%s:\n  got      %r\n  expected %r" % (what, got, expected))


def program_reads(mode, path):
    out = subprocess.run([tool, mode, path], check=True, capture_output=True).stdout
    return json.loads(out.decode("utf-8"))


with tempfile.TemporaryDirectory() as folder:
    subprocess.run([tool, "write", folder], check=True)
    with open(os.path.join(folder, "pairs.json"), encoding="utf-8") as f:
        written = json.load(f)
    expected = [tuple(p) for p in written["pairs"]]
    # The last pair had characters XML forbids: left out and counted (the
    # XLIFF's file name had one more).
    check("characters left out of the TMX", written["tmxLeftOut"], written["expectedLeftOut"])
    check("characters left out of the XLIFF", written["xliffLeftOut"],
          written["expectedLeftOut"] + 1)

    store = tmx.tmxfile.parsefile(os.path.join(folder, "pairs.tmx"))
    check("TMX read by the toolkit", [(u.source, u.target) for u in store.units], expected)

    store = xliff.xlifffile.parsefile(os.path.join(folder, "pairs.xlf"))
    units = store.getunits()
    check("XLIFF read by the toolkit", [(u.source, u.target) for u in units], expected)
    check("XLIFF languages", (store.getsourcelanguage(), store.gettargetlanguage()),
          ("en", "zh-CN"))
    check("XLIFF file name", store.getfilenames(), ["doc.txt"])

    # A target edited elsewhere comes back into the program with its id.
    edited = "改过的 <译文> & \"引号\" \U0001F600"
    units[1].target = edited
    edited_path = os.path.join(folder, "edited.xlf")
    store.savefile(edited_path)
    back = program_reads("readxliff", edited_path)
    want = [{"index": i, "source": s, "target": t} for i, (s, t) in enumerate(expected)]
    want[1]["target"] = edited
    check("edited XLIFF read by the program", back, want)

    # A TMX written by the toolkit goes into the memory as it stands.
    written = tmx.tmxfile(sourcelanguage="en", targetlanguage="zh-CN")
    for source, target in expected:
        written.addtranslation(source, "en", target, "zh-CN")
    tmx_path = os.path.join(folder, "toolkit.tmx")
    written.savefile(tmx_path)
    back = program_reads("readtmx", tmx_path)
    check("toolkit TMX read by the program", [(p["source"], p["target"]) for p in back],
          expected)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
