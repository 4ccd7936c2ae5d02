#!/usr/bin/env python3
"""Cuts the interface's own Han characters out of the Simplified pane face.

Drawing a Han character from the whole face (a 19 MB collection) leaves about
64 KiB of its file resident, since the kernel maps the neighbouring pages of
every page it reads; the interface shows some forty of them. This subset
holds the same glyphs (outlines, hints and metrics untouched) under a family
of its own, so the interface draws them from a file of a few hundred KB.

The characters are those the sources write in the CJK ranges; anything else
is drawn by the whole face, as before.

Both weights the interface draws (the splash and the about box have bold
titles) are cut, or bold Han would be emboldened from the regular glyphs.

  make_interface_han.py --face "Noto Sans Mono CJK SC" --out FOLDER
                        --license INTERFACE-FONT-LICENSE.txt SOURCE...

writes FOLDER/InterfaceHan-Regular.otf and FOLDER/InterfaceHan-Bold.otf.
"""

import argparse
import os
import re
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Parlex Interface Han"
POSTSCRIPT = "ParlexInterfaceHan"
STYLES = ("Regular", "Bold")
# CJK symbols and punctuation, extension A, unified ideographs, full-width forms.
HAN = re.compile("[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]")
OFL_COPY = "/usr/share/doc/fonts-noto-cjk/copyright"


def characters(sources):
    found = set()
    for path in sources:
        with open(path, encoding="utf-8", errors="replace") as f:
            found.update(HAN.findall(f.read()))
    return "".join(sorted(found))


def locate(face, style):
    pattern = "%s:style=%s" % (face, style)
    out = subprocess.run(["fc-match", "--format", "%{file}\n%{index}\n%{family[0]}\n%{style[0]}",
                          pattern], check=True, capture_output=True, text=True).stdout.split("\n")
    if len(out) < 4 or out[2] != face or out[3] != style:
        sys.exit("make_interface_han: %r is not installed (fc-match gave %r)" % (pattern, out))
    return out[0], int(out[1])


def license_text(font):
    """The copyright and licence fields the subset keeps, and the licence itself
    as Debian ships it with the face."""
    names = font["name"]
    lines = ["The interface's Han characters are drawn from subsets of %s (regular and bold),"
             % names.getDebugName(1),
             "made at build time (glyphs unchanged, family renamed to %s)." % FAMILY, ""]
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


def cut(path, index, text, style, out):
    options = subset.Options()
    options.font_number = index
    # The copyright and the licence stay with the glyphs.
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    font = subset.load_font(path, options, lazy=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)

    postscript = "%s-%s" % (POSTSCRIPT, style)
    full = FAMILY if style == "Regular" else "%s %s" % (FAMILY, style)
    for record in font["name"].names:
        if record.nameID in (1, 16, 21):
            record.string = FAMILY
        elif record.nameID == 4:
            record.string = full
        elif record.nameID in (3, 6, 20):
            record.string = postscript
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        for key, value in (("FullName", full), ("FamilyName", FAMILY)):
            if hasattr(top, key):
                setattr(top, key, value)
    # The face's own date, so that a rebuild of the same sources gives the same bytes.
    font.recalcTimestamp = False
    font.save(out + ".tmp")
    os.replace(out + ".tmp", out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--face", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    text = characters(args.sources)
    faces = [(style, *locate(args.face, style)) for style in STYLES]
    for style, path, index in faces:
        cut(path, index, text, style, os.path.join(args.out, "InterfaceHan-%s.otf" % style))
    _, path, index = faces[0]
    with open(args.license + ".tmp", "w", encoding="utf-8") as f:
        f.write(license_text(TTFont(path, fontNumber=index, lazy=True)))
    os.replace(args.license + ".tmp", args.license)


if __name__ == "__main__":
    main()
