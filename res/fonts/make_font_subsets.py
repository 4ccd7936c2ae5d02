#!/usr/bin/env python3
"""Cuts small subsets out of the large CJK faces the program draws with.

Drawing a character from a face of the 19 MB Noto CJK collection leaves about
64 KiB of the file resident (the kernel maps the neighbouring pages of every
page it reads), and loading such a face costs about 1 MiB of FreeType's tables.
Two kinds of subset keep most of that away, with the same glyphs (outlines,
hints, metrics and layout tables untouched) under families of their own:

- the interface's Han characters (those the interface's sources write in the
  CJK ranges), regular and bold, from the Simplified pane face;
- the Latin letters and punctuation of each pane face (Simplified,
  Traditional, Japanese), which the panes list first: a pane with no Han in
  it (an empty translation, an English text) never loads the whole face.

Whatever a subset lacks the whole face draws. All subsets go into one
collection, FOLDER/Subsets.ttc, which the program registers at once (each
registration rebuilds the program's list of fonts). FOLDER/faces.tsv names
each subset's family with the face it was cut from and that face's version,
so that the program uses a subset only where that very face is installed.

  make_font_subsets.py --out FOLDER --license INTERFACE-FONT-LICENSE.txt SOURCE...
"""

import argparse
import io
import os
import re
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

# CJK symbols and punctuation, extension A, unified ideographs, full-width forms.
HAN = re.compile("[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]")
# ASCII, Latin-1 and general punctuation: what an English text is written in.
LATIN = [*range(0x20, 0x7F), *range(0xA0, 0x100), *range(0x2000, 0x2070)]
OFL_COPY = "/usr/share/doc/fonts-noto-cjk/copyright"

# role, family given to the subset, face cut from, its style, what it holds
CUTS = [
    ("interface", "Parlex Interface Han", "Noto Sans Mono CJK SC", "Regular", "interface"),
    ("interface", "Parlex Interface Han", "Noto Sans Mono CJK SC", "Bold", "interface"),
    ("pane-SC", "Parlex Pane Latin SC", "Noto Sans Mono CJK SC", "Regular", "latin"),
    ("pane-TC", "Parlex Pane Latin TC", "Noto Sans Mono CJK TC", "Regular", "latin"),
    ("pane-JP", "Parlex Pane Latin JP", "Noto Sans Mono CJK JP", "Regular", "latin"),
]


def characters(sources):
    found = set()
    for path in sources:
        with open(path, encoding="utf-8", errors="replace") as f:
            found.update(HAN.findall(f.read()))
    return "".join(sorted(found))


def locate(face, style):
    pattern = "%s:style=%s" % (face, style)
    out = subprocess.run(["fc-match", "--format",
                          "%{file}\n%{index}\n%{family[0]}\n%{style[0]}\n%{fontversion}", pattern],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    if len(out) < 5 or out[2] != face or out[3] != style:
        sys.exit("make_font_subsets: %r is not installed (fc-match gave %r)" % (pattern, out))
    return out[0], int(out[1]), int(out[4])


def license_text(font):
    """The copyright and licence fields the subsets keep, and the licence itself
    as Debian ships it with the faces."""
    names = font["name"]
    lines = ["The program draws with subsets of the Noto Sans Mono CJK faces, made at build",
             "time with their glyphs unchanged and renamed:"]
    for _, family, face, style, _ in CUTS:
        lines.append("  %s %s as %s" % (face, style, family))
    lines.append("")
    for name_id in (0, 13, 14):
        value = names.getDebugName(name_id)
        if value:
            lines.append(value)
    if os.path.exists(OFL_COPY):
        with open(OFL_COPY, encoding="utf-8") as f:
            text = f.read().split("\n")
        start = next((i for i, line in enumerate(text) if line.startswith("License: SIL-1.1")
                      and i + 1 < len(text) and text[i + 1].startswith(" ")), None)
        if start is not None:
            lines.append("")
            for line in text[start + 1:]:
                if not line.startswith(" "):
                    break
                lines.append("" if line == " ." else line[1:])
    return "\n".join(lines) + "\n"


def cut(path, index, family, style, text=None, unicodes=None):
    options = subset.Options()
    options.font_number = index
    # The copyright and the licence stay with the glyphs.
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    font = subset.load_font(path, options, lazy=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text or "", unicodes=unicodes or [])
    subsetter.subset(font)

    postscript = "%s-%s" % (family.replace(" ", ""), style)
    full = family if style == "Regular" else "%s %s" % (family, style)
    for record in font["name"].names:
        if record.nameID in (1, 16, 21):
            record.string = family
        elif record.nameID == 4:
            record.string = full
        elif record.nameID in (3, 6, 20):
            record.string = postscript
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        for key, value in (("FullName", full), ("FamilyName", family)):
            if hasattr(top, key):
                setattr(top, key, value)
    # The face's own date, so that a rebuild of the same sources gives the same bytes.
    font.recalcTimestamp = False
    return font


def write(path, data):
    """Replaces the file unless it holds these bytes already: every source
    edit runs this script, and an output left alone leaves alone what the
    build makes of it (the resource, every program linked with it)."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    interface = characters(args.sources)
    collection = TTCollection()
    listing = []
    first = None
    for role, family, face, style, holds in CUTS:
        path, index, version = locate(face, style)
        first = first or (path, index)
        if holds == "interface":
            collection.fonts.append(cut(path, index, family, style, text=interface))
        else:
            collection.fonts.append(cut(path, index, family, style, unicodes=LATIN))
        listing.append("\t".join((role, family, face, style, str(version))))
    ttc = io.BytesIO()
    collection.save(ttc)
    write(os.path.join(args.out, "Subsets.ttc"), ttc.getvalue())
    write(os.path.join(args.out, "faces.tsv"), "\n".join(listing) + "\n")
    write(args.license, license_text(TTFont(first[0], fontNumber=first[1], lazy=True)))


if __name__ == "__main__":
    main()
