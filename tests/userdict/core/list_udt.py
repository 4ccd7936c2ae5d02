"""Lists every storage and stream of a compound file, one per line, sorted:
"storage <path>" or "stream <path> <size> <md5>", paths joined with "/".
Run with Debian's python3 (python3-olefile); exit status 2 when the file is
not a compound file."""

import hashlib
import sys

import olefile


def main(path):
    if not olefile.isOleFile(path):
        print("not a compound file")
        return 2
    lines = []
    with olefile.OleFileIO(path) as ole:
        for entry in ole.listdir(streams=True, storages=True):
            name = "/".join(entry)
            kind = ole.get_type(entry)
            if kind == olefile.STGTY_STORAGE:
                lines.append("storage " + name)
            elif kind == olefile.STGTY_STREAM:
                data = ole.openstream(entry).read()
                lines.append("stream %s %d %s" % (name, len(data), hashlib.md5(data).hexdigest()))
            else:
                lines.append("other " + name)
    for line in sorted(lines):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
