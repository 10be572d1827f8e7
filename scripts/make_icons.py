#!/usr/bin/env python3
"""Draws the KOVA mark and writes the icon files the manifest lists.

The mark: a rounded square with a violet-to-indigo gradient and a white "K"
made of three rounded strokes. Run it again only to change the artwork.
usage: scripts/make_icons.py <output-folder>
"""
import math
import struct
import sys
import zlib
from pathlib import Path

TOP = (168, 85, 247)     # #a855f7
BOTTOM = (99, 102, 241)  # #6366f1
SAMPLES = 4


def rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def near_segment(x, y, a, b, width):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2


def render(size):
    s = size
    radius = s * 0.22
    w = s * 0.13
    strokes = [
        ((s * 0.34, s * 0.24), (s * 0.34, s * 0.76)),
        ((s * 0.68, s * 0.24), (s * 0.40, s * 0.52)),
        ((s * 0.46, s * 0.47), (s * 0.70, s * 0.76)),
    ]
    pixels = bytearray()
    for y in range(s):
        for x in range(s):
            inside = mark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    if rounded_square(px, py, s, radius):
                        inside += 1
                        if any(near_segment(px, py, a, b, w) for a, b in strokes):
                            mark += 1
            total = SAMPLES * SAMPLES
            if inside == 0:
                pixels += bytes((0, 0, 0, 0))
                continue
            t = (x + y) / (2 * s)
            bg = [round(TOP[i] + (BOTTOM[i] - TOP[i]) * t) for i in range(3)]
            m = mark / inside
            colour = [round(bg[i] * (1 - m) + 255 * m) for i in range(3)]
            pixels += bytes((*colour, round(255 * inside / total)))
    return bytes(pixels)


def png(size, rgba):
    rows = b"".join(b"\x00" + rgba[y * size * 4:(y + 1) * size * 4] for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def bmp_entry(size, rgba):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_row = b"\x00" * (((size + 31) // 32) * 4)
    return header + b"".join(rows) + mask_row * size


def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for size, rgba in images:
        body = bmp_entry(size, rgba)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset + len(data))
        data += body
    return directory + entries + data


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    sizes = {size: render(size) for size in (32, 64, 128, 256)}
    (out / "32x32.png").write_bytes(png(32, sizes[32]))
    (out / "128x128.png").write_bytes(png(128, sizes[128]))
    (out / "128x128@2x.png").write_bytes(png(256, sizes[256]))
    (out / "icon.ico").write_bytes(ico([(s, sizes[s]) for s in (32, 64, 128, 256)]))


if __name__ == "__main__":
    main()
