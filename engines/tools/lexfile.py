"""Writes the engines' memory-mapped lexicon files.

Layout (little-endian; strings are UTF-16 code units):
  header   "PXLEX\\0\\0\\1", u32 file size, u32 table count, char[8] pair
  table i  char[16] name, u32 offset, u32 bucket count (a power of two),
           u32 entry count, u32 longest key, u32 aux
  buckets  u32 per bucket: file offset of an entry, 0 when empty
           (open addressing, linear probing, FNV-1a over the units)
  entry    u32 weight, u16 key length, u16 value length, key, value,
           padded to 4 bytes
"""

import array
import os
import struct

MAGIC = b"PXLEX\0\0\1"
HEADER = struct.Struct("<8sII8s")
TABLE = struct.Struct("<16sIIIII")


def fnv1a(units):
    h = 0x811C9DC5
    for u in units:
        h ^= u
        h = (h * 0x01000193) & 0xFFFFFFFF
    return h


def units_of(text):
    return memoryview(text.encode("utf-16-le", "surrogatepass")).cast("H")


def write_lexicon(path, pair, tables):
    """tables: list of (name, {key: (weight, value)}, aux)."""
    body = bytearray()
    directory = []
    offset = HEADER.size + TABLE.size * len(tables)
    for name, entries, aux in tables:
        count = len(entries)
        buckets = 1
        while buckets < count * 2 or buckets < 8:
            buckets *= 2
        table_start = offset + len(body)
        slots = [0] * buckets
        pool = bytearray()
        pool_start = table_start + 4 * buckets
        longest = 0
        written = 0
        for key, (weight, value) in entries.items():
            ku = units_of(key)
            vu = units_of(value)
            if not ku or len(ku) > 0xFFFF or len(vu) > 0xFFFF:
                continue
            longest = max(longest, len(ku))
            at = pool_start + len(pool)
            pool += struct.pack("<IHH", min(int(weight), 0xFFFFFFFF), len(ku), len(vu))
            pool += ku.tobytes()
            pool += vu.tobytes()
            if len(pool) % 4:
                pool += b"\0" * (4 - len(pool) % 4)
            i = fnv1a(ku) & (buckets - 1)
            while slots[i]:
                i = (i + 1) & (buckets - 1)
            slots[i] = at
            written += 1
        body += array.array("I", slots).tobytes()
        body += pool
        directory.append((name, table_start, buckets, written, longest, aux))
    size = offset + len(body)
    out = bytearray(HEADER.pack(MAGIC, size, len(tables), pair.encode("ascii")))
    for name, start, buckets, count, longest, aux in directory:
        out += TABLE.pack(name.encode("ascii"), start, buckets, count, longest, aux)
    out += body
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)
