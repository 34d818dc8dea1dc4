#!/usr/bin/env python3
"""Draws the program's icon and its hand cursor and writes them as Windows
icon and cursor files:

  draw-resources.py OUT_DIR     writes OUT_DIR/Vantolux.ico and OUT_DIR/Hand.cur

The icon (32 x 32 and 16 x 16, 32 bits with an alpha channel) is a framed
landscape: a sky, a sun and two hills, the picture a slideshow shows. The
cursor (32 x 32, 16 colours) is a pointing hand whose hotspot (13, 5) is the
tip of the raised index finger."""
import math
import struct
import sys
from pathlib import Path

HOTSPOT = (13, 5)


def bitmap_header(width, height, bits, palette_entries):
    # The image's height counts the colour bitmap and the mask together.
    return struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, bits, 0, 0, 0, 0, palette_entries, 0)


def mask_rows(width, height, opaque):
    """The AND mask, bottom-up, each row padded to 4 bytes: 1 = transparent."""
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            if not opaque(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


# --- The icon ------------------------------------------------------------------

def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def landscape_pixel(x, y, size):
    """RGBA of the framed landscape at pixel (x, y) of a size x size icon."""
    s = size / 32.0
    border = max(1, round(2 * s))
    cx, cy = x + 0.5, y + 0.5
    if x < border or y < border or x >= size - border or y >= size - border:
        return (40, 52, 92, 255)                      # the frame
    if x == border or y == border or x == size - border - 1 or y == size - border - 1:
        return (236, 236, 228, 255)                   # the mat inside the frame
    # Two hills, the far one lighter.
    far = size * 0.62 - 5 * s * math.sin((cx / size) * math.pi * 1.3 + 0.4)
    near = size * 0.74 - 6 * s * math.sin((cx / size) * math.pi * 0.9 + 1.9)
    if cy > near:
        return mix((66, 140, 58), (38, 96, 40), (cy - near) / (size * 0.3)) + (255,)
    if cy > far:
        return (112, 170, 96, 255)
    # The sun, with a soft edge.
    sx, sy, r = size * 0.68, size * 0.32, 5.0 * s
    d = math.hypot(cx - sx, cy - sy)
    sky = mix((120, 176, 236), (206, 228, 250), cy / (size * 0.7))
    if d < r - 0.5:
        return (255, 214, 72, 255)
    if d < r + 0.5:
        return mix((255, 214, 72), sky, d - (r - 0.5)) + (255,)
    return sky + (255,)


def icon_image(size):
    pixels = [[landscape_pixel(x, y, size) for x in range(size)] for y in range(size)]
    xor = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = pixels[y][x]
            xor += bytes((b, g, r, a))
    mask = mask_rows(size, size, lambda x, y: pixels[y][x][3] > 0)
    return bitmap_header(size, size, 32, 0) + bytes(xor) + mask


def write_icon(path):
    images = [(32, icon_image(32)), (16, icon_image(16))]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    path.write_bytes(bytes(out))


# --- The cursor ----------------------------------------------------------------

# Each row of the hand: spans (first column, last column, colour) painted in
# order; 'K' black outline, 'W' white. Rows not listed are transparent.
def hand_rows():
    rows = {5: [(12, 14, 'K')]}
    for y in range(6, 12):
        rows[y] = [(11, 11, 'K'), (12, 14, 'W'), (15, 15, 'K')]
    rows[12] = [(11, 11, 'K'), (12, 14, 'W'), (15, 18, 'K')]
    rows[13] = [(11, 11, 'K'), (12, 14, 'W'), (15, 15, 'K'), (16, 18, 'W'), (19, 22, 'K')]
    rows[14] = [(11, 11, 'K'), (12, 14, 'W'), (15, 15, 'K'), (16, 18, 'W'), (19, 19, 'K'), (20, 22, 'W'),
                (23, 26, 'K')]
    fingers = [(11, 11, 'K'), (12, 14, 'W'), (15, 15, 'K'), (16, 18, 'W'), (19, 19, 'K'), (20, 22, 'W'),
               (23, 23, 'K'), (24, 26, 'W'), (27, 27, 'K')]
    rows[15] = list(fingers)
    rows[16] = [(7, 10, 'K')] + fingers
    rows[17] = [(6, 6, 'K'), (7, 14, 'W'), (15, 15, 'K'), (16, 18, 'W'), (19, 19, 'K'), (20, 22, 'W'),
                (23, 23, 'K'), (24, 26, 'W'), (27, 27, 'K')]
    for y, left in zip(range(18, 25), (6, 7, 8, 9, 10, 11, 11)):
        rows[y] = [(left, left, 'K'), (left + 1, 26, 'W'), (27, 27, 'K')]
    rows[25] = [(12, 12, 'K'), (13, 25, 'W'), (26, 26, 'K')]
    rows[26] = [(13, 13, 'K'), (14, 25, 'W'), (26, 26, 'K')]
    rows[27] = [(13, 13, 'K'), (14, 25, 'W'), (26, 26, 'K')]
    rows[28] = [(13, 26, 'K')]
    return rows


def hand_pixels():
    grid = [['.'] * 32 for _ in range(32)]
    for y, spans in hand_rows().items():
        for first, last, colour in spans:
            for x in range(first, last + 1):
                grid[y][x] = colour
    return grid


def write_cursor(path):
    grid = hand_pixels()
    if grid[HOTSPOT[1]][HOTSPOT[0]] != 'K' or any(grid[y][HOTSPOT[0]] != '.' for y in range(HOTSPOT[1])):
        raise SystemExit('the hotspot is not the tip of the finger')
    # A 16-colour palette: 0 black, 15 white (the rest stay black).
    palette = bytearray(16 * 4)
    palette[15 * 4:16 * 4] = bytes((255, 255, 255, 0))
    index = {'K': 0, 'W': 15, '.': 0}
    xor = bytearray()
    for y in reversed(range(32)):
        row = bytearray(16)
        for x in range(32):
            value = index[grid[y][x]]
            row[x // 2] |= value << (4 if x % 2 == 0 else 0)
        xor += row
    mask = mask_rows(32, 32, lambda x, y: grid[y][x] != '.')
    data = bitmap_header(32, 32, 4, 16) + bytes(palette) + bytes(xor) + mask
    out = struct.pack('<HHH', 0, 2, 1)
    out += struct.pack('<BBBBHHII', 32, 32, 16, 0, HOTSPOT[0], HOTSPOT[1], len(data), 6 + 16)
    path.write_bytes(out + data)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_icon(out / 'Vantolux.ico')
    write_cursor(out / 'Hand.cur')


if __name__ == '__main__':
    main()
