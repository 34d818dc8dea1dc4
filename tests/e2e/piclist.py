#!/usr/bin/env python3
"""Writes and reads "piclist.dat" for the end-to-end scripts.

  piclist.py write FILE ITEM...     one record per ITEM, "PATH" or "PATH|NAME|NAME...",
                                    the names being the item's pictures
  piclist.py huge FILE ITEM...      the same, then a record announcing a block of
                                    names of nearly 4 GiB, which the file really
                                    holds (it is made sparse to that length)
  piclist.py read FILE              one line per record: its path, then a tab and
                                    each picture name
"""
import struct
import sys

VERSION = 0x02030000
FLAGS_SUBFOLDERS = 2
HUGE_BLOCK = 0xFFFFFF00


def record(path, names, files_bytes=None, files_count=None):
    block = b"".join(n.encode("cp1252") + b"\0" for n in names)
    p = path.encode("cp1252")
    header = p + b"\0" + bytes([FLAGS_SUBFOLDERS]) + struct.pack(
        "<IIII",
        len(names) if files_count is None else files_count,
        len(block) if files_bytes is None else files_bytes,
        0,
        0,
    )
    return struct.pack("<H", len(header)) + header + (block if files_bytes is None else b"")


def items(args):
    out = []
    for a in args:
        parts = a.split("|")
        out.append(record(parts[0], parts[1:]))
    return b"".join(out)


def read(name):
    with open(name, "rb") as f:
        data = f.read(1 << 20)
    assert data[:2] == b"PR", "no signature"
    pos = 6
    while pos + 2 <= len(data):
        (length,) = struct.unpack_from("<H", data, pos)
        if length == 0:
            break
        header = data[pos + 2 : pos + 2 + length]
        nul = header.index(b"\0")
        count, total, _, filtered = struct.unpack_from("<IIII", header, nul + 2)
        pos += 2 + length
        block = data[pos : pos + total - filtered]
        pos += total
        names = [n.decode("cp1252") for n in block.split(b"\0")[:count]]
        print("\t".join([header[:nul].decode("cp1252")] + names))


def main():
    cmd, name = sys.argv[1], sys.argv[2]
    if cmd == "read":
        read(name)
        return
    body = b"PR" + struct.pack("<I", VERSION) + items(sys.argv[3:])
    if cmd == "huge":
        body += record("C:\\huge", [], files_bytes=HUGE_BLOCK, files_count=0xFFFFFFFF)
    with open(name, "wb") as f:
        f.write(body)
        if cmd == "huge":
            f.truncate(len(body) + HUGE_BLOCK + 4096)


if __name__ == "__main__":
    main()
