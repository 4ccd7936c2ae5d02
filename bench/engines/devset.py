#!/usr/bin/env python3
"""Builds the engines' development sets from Debian's packaged documentation.

  devset.py OUT_DIR

The Debian Reference manual is shipped in English and in human translations
(debian-reference-en, -zh-cn, -zh-tw, -ja). Its HTML chapters are produced
from one source, so the n-th paragraph, heading, list term or table cell of a
chapter is the same text in every language. Chapters whose block counts differ
are left out. Writes, per direction, OUT_DIR/<Code>.tsv (source<TAB>human
translation, one block a line) and OUT_DIR/manual-<lang>.txt, the whole
manual as plain text, as a user would open it.

Short technical sentences come from the message catalogues of Debian's base
tools (apt, dpkg, coreutils and the like, /usr/share/locale/*/LC_MESSAGES):
each English message with its human zh_CN, zh_TW and ja translations.
Written to OUT_DIR/messages-<Code>.tsv.
"""

import gettext
import gzip
import html
import os
import re
import sys

sys.dont_write_bytecode = True

ROOT = "/usr/share/debian-reference"
LANGS = {"en": "en", "hans": "zh-cn", "hant": "zh-tw", "ja": "ja"}
DIRECTIONS = [("EnHans", "en", "hans"), ("EnHant", "en", "hant"), ("JaHans", "ja", "hans"),
              ("JaHant", "ja", "hant"), ("HansEn", "hans", "en"), ("HantEn", "hant", "en")]
BLOCK = re.compile(r"(?s)<(p|h[1-6]|td|th|dt)\b[^>]*>(.*?)</\1>")
TAG = re.compile(r"<[^>]+>")
PRE = re.compile(r"(?s)<pre.*?</pre>")
SPACES = re.compile(r"\s+")


def blocks(path):
    with open(path, encoding="utf-8") as f:
        text = PRE.sub("", f.read())
    found = []
    for m in BLOCK.finditer(text):
        block = SPACES.sub(" ", html.unescape(TAG.sub("", m.group(2)))).strip()
        if block:
            found.append(block)
    return found


LOCALES = {"hans": "zh_CN", "hant": "zh_TW", "ja": "ja"}
DOMAINS = ["apt", "apt-utils", "dpkg", "dpkg-dev", "debconf", "adduser", "coreutils", "findutils",
           "grep", "diffutils", "sed", "tar", "bash", "gettext-runtime", "Linux-PAM", "util-linux",
           "shadow", "gnupg2", "git", "wget", "man-db", "procps-ng", "e2fsprogs", "parted"]
FORMAT = re.compile(r"%[-+ #0-9.]*[a-zA-Z]|\{[^}]*\}")


def catalogue(locale, domain):
    path = "/usr/share/locale/%s/LC_MESSAGES/%s.mo" % (locale, domain)
    if not os.path.exists(path):
        return {}
    with open(path, "rb") as f:
        try:
            table = gettext.GNUTranslations(f)._catalog
        except (OSError, UnicodeDecodeError):
            return {}
    found = {}
    for key, value in table.items():
        # Plural forms and the header are not sentences.
        if not isinstance(key, str) or not key or not value:
            continue
        english = SPACES.sub(" ", key.replace("&", "").replace("_", "")).strip()
        translated = SPACES.sub(" ", value.replace("&", "")).strip()
        if 8 <= len(english) <= 160 and english != translated and "\t" not in english + translated:
            found[english] = translated
    return found


def messages():
    """(English, {lang: translation}) for messages translated into all three languages."""
    rows = []
    for domain in DOMAINS:
        tables = {lang: catalogue(locale, domain) for lang, locale in LOCALES.items()}
        for english in sorted(tables["hans"]):
            if all(english in t for t in tables.values()):
                rows.append((english, {lang: t[english] for lang, t in tables.items()}))
    return rows


def chapters():
    names = sorted(n[: -len(".en.html")] for n in os.listdir(ROOT) if n.endswith(".en.html"))
    return [n for n in names if all(os.path.exists(os.path.join(ROOT, "%s.%s.html" % (n, s)))
                                    for s in LANGS.values())]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    if not os.path.isdir(ROOT):
        sys.exit("devset: %s is missing (install deps/debian-packages.txt)" % ROOT)
    os.makedirs(out, exist_ok=True)
    pairs = {code: [] for code, _, _ in DIRECTIONS}
    seen = {code: set() for code, _, _ in DIRECTIONS}
    for chapter in chapters():
        text = {lang: blocks(os.path.join(ROOT, "%s.%s.html" % (chapter, suffix)))
                for lang, suffix in LANGS.items()}
        if len({len(b) for b in text.values()}) != 1:
            continue
        for code, source, target in DIRECTIONS:
            for s, t in zip(text[source], text[target]):
                # An untranslated block says nothing about a translation; the table of
                # contents repeats every heading.
                if s != t and "\t" not in s + t and (s, t) not in seen[code]:
                    seen[code].add((s, t))
                    pairs[code].append((s, t))
    for code, rows in pairs.items():
        with open(os.path.join(out, code + ".tsv"), "w", encoding="utf-8") as f:
            for s, t in rows:
                f.write("%s\t%s\n" % (s, t))
    rows = messages()
    for code, source, target in DIRECTIONS:
        with open(os.path.join(out, "messages-%s.tsv" % code), "w", encoding="utf-8") as f:
            for english, translations in rows:
                s = english if source == "en" else translations[source]
                t = english if target == "en" else translations[target]
                f.write("%s\t%s\n" % (s, t))
    for lang, suffix in LANGS.items():
        with gzip.open(os.path.join(ROOT, "debian-reference.%s.txt.gz" % suffix), "rt",
                       encoding="utf-8") as f:
            manual = f.read()
        with open(os.path.join(out, "manual-%s.txt" % lang), "w", encoding="utf-8") as f:
            f.write(manual)


if __name__ == "__main__":
    main()
