#!/usr/bin/env python3
"""Draws the local GIF search's animations: six small looping GIFs, each in three sizes
(hd 240 px, md 160 px, sm 96 px), written to data/<slug>-<rendition>.gif. Standard library only.
Run it again after changing a drawing: python3 server/gifs/make_gifs.py"""
import math
import pathlib
import struct

SIZES = {"hd": 240, "md": 160, "sm": 96}
FRAMES = 12
DELAY_CS = 8  # hundredths of a second per frame

# one palette for every animation: background, then the colours the drawings use
PALETTE = [
    (18, 16, 32), (168, 85, 247), (99, 102, 241), (236, 72, 153), (250, 204, 21), (34, 197, 94),
    (56, 189, 248), (249, 115, 22), (255, 255, 255), (239, 68, 68), (20, 184, 166), (148, 163, 184),
    (30, 27, 75), (88, 28, 135), (15, 23, 42), (0, 0, 0),
]


def lzw(indices, min_code_size=4):
    """GIF's variable-width LZW, clear code first, codes packed little-endian."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code, width = end + 1, min_code_size + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    word = bytes([indices[0]])
    for value in indices[1:]:
        grown = word + bytes([value])
        if grown in table:
            word = grown
            continue
        emit(table[word])
        if next_code == 4096:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            next_code, width = end + 1, min_code_size + 1
        else:
            table[grown] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        word = bytes([value])
    emit(table[word])
    # the decoder adds one more entry on reading the last code and may widen before the end code
    if next_code == (1 << width) and width < 12:
        width += 1
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(frames, size):
    head = b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF3, 0, 0)
    head += b"".join(bytes(c) for c in PALETTE)
    head += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    body = b""
    for pixels in frames:
        body += b"\x21\xf9\x04\x00" + struct.pack("<H", DELAY_CS) + b"\x00\x00"
        body += b"\x2c" + struct.pack("<HHHHB", 0, 0, size, size, 0) + b"\x04"
        data = lzw(pixels)
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            body += bytes([len(chunk)]) + chunk
        body += b"\x00"
    return head + body + b"\x3b"


def frame(size, colour_at):
    return [colour_at(x / size, y / size) for y in range(size) for x in range(size)]


def bouncing_ball(t):
    cy = 0.75 - 0.5 * abs(math.sin(math.pi * t))
    return lambda x, y: 3 if (x - 0.5) ** 2 + (y - cy) ** 2 < 0.02 else (12 if y > 0.9 else 0)


def spinning_square(t):
    a = 2 * math.pi * t / 4
    def colour(x, y):
        u, v = x - 0.5, y - 0.5
        r, s = u * math.cos(a) + v * math.sin(a), -u * math.sin(a) + v * math.cos(a)
        return 1 if max(abs(r), abs(s)) < 0.25 else 0
    return colour


def rainbow_wave(t):
    bands = [9, 7, 4, 5, 6, 2, 1]
    return lambda x, y: bands[int((y + 0.08 * math.sin(2 * math.pi * (x + t))) * 7) % 7]


def pulsing_heart(t):
    k = 1 + 0.15 * math.sin(2 * math.pi * t)
    def colour(x, y):
        u, v = (x - 0.5) * 2.6 / k, (0.45 - y) * 2.6 / k
        return 3 if (u * u + v * v - 1) ** 3 - u * u * v ** 3 < 0 else 13
    return colour


def blinking_star(t):
    on = 4 if math.sin(2 * math.pi * t) > -0.3 else 11
    def colour(x, y):
        u, v = x - 0.5, y - 0.5
        r, a = math.hypot(u, v), math.atan2(v, u)
        return on if r < 0.18 + 0.14 * math.cos(5 * a) ** 2 else 14
    return colour


def loading_dots(t):
    def colour(x, y):
        for i, cx in enumerate((0.25, 0.5, 0.75)):
            lift = 0.12 * max(0.0, math.sin(2 * math.pi * (t - i / 6)))
            if (x - cx) ** 2 + (y - 0.5 + lift) ** 2 < 0.006:
                return 10
        return 0
    return colour


DRAWINGS = {
    "bouncing-ball": bouncing_ball, "spinning-square": spinning_square, "rainbow-wave": rainbow_wave,
    "pulsing-heart": pulsing_heart, "blinking-star": blinking_star, "loading-dots": loading_dots,
}

if __name__ == "__main__":
    out = pathlib.Path(__file__).resolve().parent / "data"
    out.mkdir(exist_ok=True)
    for slug, drawing in DRAWINGS.items():
        for rendition, size in SIZES.items():
            frames = [frame(size, drawing(i / FRAMES)) for i in range(FRAMES)]
            (out / f"{slug}-{rendition}.gif").write_bytes(gif(frames, size))
