"""What the newsroom content scripts (make-video-content.py, make-programs-content.py)
write alike: files that are rewritten only when their bytes change, and plain icons."""

import struct
import zlib


def png(colour, width, height):
    """A PNG of one colour with a white border."""
    rows = b""
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            edge = x in (0, width - 1) or y in (0, height - 1)
            row += bytes((255, 255, 255) if edge else colour)
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def write(path, data):
    """Writes `data` (text as UTF-8) to `path` unless it holds those bytes already; 1 when written, else 0."""
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    if path.exists() and path.read_bytes() == data:
        return 0
    path.write_bytes(data)
    return 1
