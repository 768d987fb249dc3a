#!/usr/bin/env python3
"""Draws Tarnwick's icon (resource 128) and banner (bitmap 132) and writes them as C++ data.

    python3 resources/make_artwork.py > resources/artwork.cpp
    python3 resources/make_artwork.py --png 48 tarnwick.png   # the icon at any size, for the desktop
    python3 resources/make_artwork.py --fine-scale 3 > resources/artwork.cpp  # the banner's finer copy at 3

The banner comes with a finer copy (at 2 device pixels per pixel unless asked otherwise) for
screens with more device pixels than pixels; the copy at scale 1 is the banner itself.

The motif is a row of name blocks cut by a red limit line: what Tarnwick finds and shortens.
The banner keeps the standard greys (128, 192, 223) where the dialog's own face should show,
so that loading it with the 3-D colour mapping blends it into the user's colour scheme.
"""

import math

BANNER_W, BANNER_H = 101, 23

# The banner's 256-colour table: fixed colours first, then a blue ramp for the name blocks,
# then a grey ramp to fill the table.
FIXED = [
    (0, 0, 0),        # 0 black
    (128, 128, 128),  # 1 shadow grey
    (192, 192, 192),  # 2 face grey
    (223, 223, 223),  # 3 light grey
    (255, 255, 255),  # 4 white
    (0, 0, 128),      # 5 dark blue
    (200, 30, 30),    # 6 limit red
    (150, 170, 200),  # 7 faded blue, for the part past the limit
]
RAMP_START = len(FIXED)
RAMP_LEN = 64
TABLE = list(FIXED)
for i in range(RAMP_LEN):
    t = i / (RAMP_LEN - 1)
    TABLE.append((int(20 + 40 * t), int(60 + 90 * t), int(150 + 90 * t)))
while len(TABLE) < 256:
    g = len(TABLE) - RAMP_START - RAMP_LEN
    v = int(255 * g / max(1, 256 - RAMP_START - RAMP_LEN - 1))
    TABLE.append((v, v, v))

# The VGA colours, for the 16-colour icon images.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


# The name blocks: (left, width, number) in pixels, and the limit's column.
LIMIT_X = 70
BLOCK_WIDTHS = [9, 6, 12, 7, 10, 8, 11, 6, 9]


def blocks():
    x = 5
    for n, w in enumerate(BLOCK_WIDTHS):
        yield x, w, n
        x += w + 2


def banner_at(u, v):
    """The banner's colour index at point (u, v), in pixels from its top left corner.

    Everything is drawn at whole pixels but the blocks' shading, which follows v itself, so that
    a finer copy shades each of its rows and the copy at scale 1 is the pixel art as drawn.
    """
    cx, cy = math.floor(u), math.floor(v)
    # The limit: a red line across the row, with small ticks.
    if cx == LIMIT_X and 3 <= cy < 20:
        return 6
    if cy in (3, 19) and cx - LIMIT_X in (-2, -1, 1, 2):
        return 6
    # A row of name blocks, each a shade of the ramp, with gaps between words.
    for x, w, n in blocks():
        if x <= cx < x + w and cx < BANNER_W - 5:
            if 7 <= cy < 16:
                if cx >= LIMIT_X:
                    return 7
                shade = (n * 7 + (cy - 7) * 3) % RAMP_LEN
                # Within the pixel, a step of the ramp either side, never across its ends.
                within = math.floor((v - cy - 0.5) * 3 + 0.5)
                return RAMP_START + min(max(shade + within, 0), RAMP_LEN - 1)
            if cy == 16:
                return 1 if cx < LIMIT_X else 3
    # A sunken frame.
    if cx == BANNER_W - 1:
        return 4
    if cx == 0 or cy == 0:
        return 1
    if cy == BANNER_H - 1:
        return 4
    return 2


def banner(scale=1):
    """The banner at `scale` device pixels per pixel, each device pixel taken at its centre."""
    width, height = round(BANNER_W * scale), round(BANNER_H * scale)
    return [[banner_at((x + 0.5) / scale, (y + 0.5) / scale) for x in range(width)] for y in range(height)]


def icon(size):
    """A page with name lines, the last one cut by a red line; black outline, masked corners."""
    s = size / 32
    px = [[0] * size for _ in range(size)]
    mask = [[1] * size for _ in range(size)]
    left, right = int(5 * s), int(26 * s)
    top, bottom = int(2 * s), int(29 * s)
    fold = int(6 * s)
    line = max(1, int(s))  # outline and limit width, so large sizes keep their weight
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x > right - fold + (y - top) and y < top + fold:
                continue  # the folded corner is see-through
            mask[y][x] = 0
            edge = (min(x - left, right - x, y - top, bottom - y) < line
                    or (y < top + fold and right - fold + (y - top) - x < line))
            px[y][x] = 0 if edge else 15
    lines = [(int(9 * s), 0.9), (int(14 * s), 0.7), (int(19 * s), 1.0), (int(24 * s), 0.8)]
    limit = int(19 * s)
    for y, frac in lines:
        end = left + 3 + int((right - left - 6) * frac)
        for x in range(left + int(3 * s), end):
            for t in range(max(1, int(2 * s))):
                px[y + t][x] = 4 if x < limit else 12
    for y in range(top + int(5 * s), bottom - int(2 * s)):
        for t in range(line):
            px[y][limit + t] = 9
    return px, mask


def rgb_hex(c):
    return "0x%02X%02X%02X" % c


def emit(fine_scale):
    out = []
    out.append("// Made by resources/make_artwork.py; edit that script, not this file.")
    out.append("")
    out.append('#include "resources/artwork.h"')
    out.append("")
    out.append("namespace tarnwick::resources {")
    out.append("")
    out.append("gdi::BitmapResource BannerBitmap()")
    out.append("{")
    out.append("    gdi::BitmapResource bitmap;")
    out.append("    bitmap.width = %d;" % BANNER_W)
    out.append("    bitmap.height = %d;" % BANNER_H)
    out.append("    bitmap.bitsPerPixel = 8;")
    out.append("    bitmap.colorTable = {")
    for i in range(0, 256, 4):
        row = ", ".join("{%d, %d, %d, 0}" % (b, g, r) for (r, g, b) in TABLE[i:i + 4])
        out.append("        %s," % row)
    out.append("    };")
    out.append("    bitmap.indices = {")
    for row in banner():
        out.append("        " + ", ".join(str(v) for v in row) + ",")
    out.append("    };")
    out.append("    bitmap.fineScale = %g;" % fine_scale)
    out.append("    bitmap.fineIndices = {")
    for row in banner(fine_scale):
        out.append("        " + ", ".join(str(v) for v in row) + ",")
    out.append("    };")
    out.append("    return bitmap;")
    out.append("}")
    out.append("")
    out.append("gdi::IconResource ProgramIcon()")
    out.append("{")
    out.append("    gdi::IconResource icon;")
    for size in (32, 16):
        px, mask = icon(size)
        out.append("    {")
        out.append("        gdi::IconImage image;")
        out.append("        image.width = %d;" % size)
        out.append("        image.height = %d;" % size)
        out.append("        image.pixels = {")
        for row in px:
            out.append("            " + ", ".join(rgb_hex(VGA[v]) for v in row) + ",")
        out.append("        };")
        out.append("        image.mask = {")
        for row in mask:
            out.append("            " + ", ".join(str(v) for v in row) + ",")
        out.append("        };")
        out.append("        icon.images.push_back(std::move(image));")
        out.append("    }")
    out.append("    return icon;")
    out.append("}")
    out.append("")
    out.append("} // namespace tarnwick::resources")
    print("\n".join(out))


def png(size, path):
    """The icon at `size` pixels as an RGBA PNG file; the mask's see-through pixels stay clear."""
    import struct
    import zlib

    px, mask = icon(size)
    rows = b"".join(
        b"\0" + bytes(c for x in range(size) for c in (VGA[px[y][x]] + ((0,) if mask[y][x] else (255,))))
        for y in range(size)
    )

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                  + chunk(b"IEND", b""))


if __name__ == "__main__":
    import sys

    if len(sys.argv) == 4 and sys.argv[1] == "--png":
        png(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "--fine-scale":
        emit(float(sys.argv[2]))
    else:
        emit(2)
