#!/usr/bin/env python3
"""Makes update bundles, written apart from the display's readers (Python's
hashlib and zlib, python3-lzo) so that each side checks the other.

  bundlegen.py zuk OUT --type T [--version V] [--folder DIR] [ENTRY...]
      the plain update bundle ("ZUKFILE"): every file below DIR, then each
      ENTRY, as a record
  bundlegen.py zod OUT --type T [--version V] [--hardware H] [--folder DIR] [ENTRY...]
      the system bundle ("ZODAREZ"): every file below DIR as a stored small
      file, then each ENTRY

ENTRY is NAME=SOURCE[:KIND[:COMPRESSION[:CLAIM]]]: SOURCE a file, or "-" for
no content; KIND the entry kind (0 small file, 1..6 special, 7 large, 8 large
through a link; zuk ignores it); COMPRESSION 0 stored, 1 LZO1X, 2 zlib; CLAIM
the content size written before compressed data in place of the true one (a
broken entry, for tests).
"""
import argparse
import hashlib
import os
import struct
import sys
import zlib


def head_crc(data):
    # Our container CRC: from 0x0FFFFFFF, not inverted at the end.
    return ~zlib.crc32(data, 0xF0000000) & 0xFFFFFFFF


def parse_entry(text):
    name, _, rest = text.partition('=')
    parts = rest.split(':')
    source = parts[0]
    kind = int(parts[1], 0) if len(parts) > 1 and parts[1] else 0
    compression = int(parts[2], 0) if len(parts) > 2 and parts[2] else 0
    claim = int(parts[3], 0) if len(parts) > 3 and parts[3] else None
    data = b'' if source == '-' else open(source, 'rb').read()
    return name, data, kind, compression, claim


def folder_entries(folder):
    entries = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(root, f)
            entries.append((os.path.relpath(path, folder), open(path, 'rb').read(), 0, 0, None))
    return entries


def zuk(args, entries):
    body = b''
    for name, data, _, _, _ in entries:
        encoded = name.encode('utf-8')
        body += hashlib.md5(data).digest() + struct.pack('<H', len(encoded)) + encoded
        body += struct.pack('<I', len(data)) + data
    head = b'ZUKFILE\0' + struct.pack('<I', args.version) + hashlib.md5(body).digest()
    head += struct.pack('<IHHHH', len(entries), args.type, 0, 0, 0) + bytes(24)
    assert len(head) == 64
    return head + body


def stored_form(data, compression, claim):
    size = struct.pack('>I', len(data) if claim is None else claim)
    if compression == 0:
        return data
    if compression == 1:
        import lzo
        return size + lzo.compress(data, 1, False)
    if compression == 2:
        return size + zlib.compress(data)
    raise SystemExit(f'unknown compression {compression}')


def zod(args, entries):
    body = b''
    for name, data, kind, compression, claim in entries:
        entry = hashlib.md5(data).digest() + struct.pack('<IBB', len(data), kind, compression) + bytes(10)
        encoded = name.encode('utf-8')
        entry += encoded + bytes(480 - len(encoded))
        assert len(entry) == 512
        body += entry
        if 1 <= kind <= 6:
            continue
        stored = data if kind in (7, 8) else stored_form(data, compression, claim)
        body += struct.pack('<I', len(stored)) + stored
    head = b'ZODAREZ\0' + struct.pack('<I', args.version) + hashlib.md5(body).digest()
    head += struct.pack('<IH', len(entries), args.type) + bytes(6) + struct.pack('<H', args.hardware) + bytes(18)
    head += struct.pack('<I', head_crc(head))
    assert len(head) == 64
    return head + body


def main():
    p = argparse.ArgumentParser(description='Makes update bundles.')
    p.add_argument('format', choices=['zuk', 'zod'])
    p.add_argument('out')
    p.add_argument('--type', type=lambda s: int(s, 0), required=True)
    p.add_argument('--version', type=lambda s: int(s, 0))
    p.add_argument('--hardware', type=lambda s: int(s, 0), default=0x38)
    p.add_argument('--folder')
    p.add_argument('entries', nargs='*')
    args = p.parse_intermixed_args()
    if args.version is None:
        args.version = 2 if args.format == 'zuk' else 4
    entries = folder_entries(args.folder) if args.folder else []
    entries += [parse_entry(e) for e in args.entries]
    data = zuk(args, entries) if args.format == 'zuk' else zod(args, entries)
    with open(args.out, 'wb') as f:
        f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
