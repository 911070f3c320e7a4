"""A minimal PNG encoder (8-bit RGBA, no filtering) for the few skins that SVG cannot express."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, rgba_rows):
    """rgba_rows: height rows, each a bytes object of width * 4 bytes. Output is deterministic."""
    raw = b''.join(b'\x00' + bytes(row) for row in rgba_rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', header) + _chunk(b'IDAT', zlib.compress(raw, 9)) +
            _chunk(b'IEND', b''))
