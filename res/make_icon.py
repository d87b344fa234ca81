#!/usr/bin/env python3
"""Draws the application icon (32 x 32, the 16 colours of the standard VGA palette) and writes
it as res/tavrik.ico (one 4-bit image with its transparency mask), res/tavrik.png (RGBA), and
for the desktop's icon theme res/icons/hicolor/SIZExSIZE/apps/tavrik.png at the other theme
sizes and res/icons/hicolor/scalable/apps/tavrik.svg (one square per pixel, so that it scales
to exactly the same picture).

The picture: a map sheet in perspective with a river and a road, and a red location pin
standing on it. Run from anywhere; the files land beside this script, or in the folder given
as the only argument.
"""
import os
import struct
import sys
import zlib

SIZE = 32
# The other sizes of the icon theme; 32 is res/tavrik.png itself.
THEME_SIZES = (16, 48, 64, 128, 256)

# The 16 colours in the order of the Windows 16-colour palette, as (r, g, b).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)


def draw():
    """Rows of palette indices, None where the icon is transparent."""
    pixels = [[None] * SIZE for _ in range(SIZE)]

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour

    # The map sheet: a trapezoid from row 13 to row 30, wider towards the viewer.
    top, bottom = 15, 30

    def sheet_edges(y):
        t = (y - top) / (bottom - top)
        return round(5 - 5 * t), round(26 + 5 * t)

    for y in range(top, bottom + 1):
        left, right = sheet_edges(y)
        for x in range(left, right + 1):
            edge = y in (top, bottom) or x in (left, right)
            put(x, y, DARK_GREEN if edge else LIME)

    # A river from the far left to the near right, and a road crossing it.
    for y in range(top + 1, bottom):
        left, right = sheet_edges(y)
        t = (y - top) / (bottom - top)
        river = round(left + 2 + (right - left - 6) * t)
        for x in (river, river + 1, river + 2):
            if left < x < right:
                put(x, y, BLUE if x != river else CYAN)
        road = round(right - 3 - (right - left - 8) * t * t)
        for x in (road - 1, road, road + 1):
            if left < x < right:
                put(x, y, YELLOW if x == road else OLIVE)

    # The pin's shadow on the sheet.
    for x in range(15, 22):
        put(x, 27, DARK_GREEN)
    for x in range(16, 21):
        put(x, 28, DARK_GREEN)

    # The pin: a round head over a tapering point whose tip touches the sheet at (16, 27).
    cx, cy, radius = 16, 8, 6.5
    for y in range(0, 28):
        for x in range(SIZE):
            dx, dy = x - cx, y - cy
            inside_head = dx * dx + dy * dy <= radius * radius
            half = (27 - y) * radius / (27 - cy - 2) if y > cy else 0
            inside_point = y > cy and abs(dx) <= half - 0.3
            if not (inside_head or inside_point):
                continue
            # Outline where a neighbour lies outside.
            outline = False
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                ndx, ndy = nx - cx, ny - cy
                n_head = ndx * ndx + ndy * ndy <= radius * radius
                n_half = (27 - ny) * radius / (27 - cy - 2) if ny > cy else 0
                n_point = ny > cy and abs(ndx) <= n_half - 0.3
                if not (n_head or n_point):
                    outline = True
            if outline:
                put(x, y, BLACK)
            elif dx * dx + dy * dy > 12 and dx > 1 and dy > -3 or (y > cy + 4 and dx > 0):
                put(x, y, DARK_RED)
            else:
                put(x, y, RED)
    # The hole of the pin's head and a highlight.
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - cx, y - cy
            if dx * dx + dy * dy <= 5:
                put(x, y, WHITE)
    put(13, 4, WHITE)
    put(12, 5, WHITE)
    return pixels


def ico_bytes(pixels):
    """One 32 x 32 4-bit image with its AND mask, bottom-up rows as the format wants."""
    xor_rows = []
    and_rows = []
    for row in reversed(pixels):
        xor = bytearray()
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            xor.append(hi << 4 | lo)
        mask = bytearray(SIZE // 8)
        for x in range(SIZE):
            if row[x] is None:
                mask[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(xor))
        and_rows.append(bytes(mask))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image_size = SIZE * SIZE // 2 + SIZE * SIZE // 8
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, image_size, 0, 0, 16, 0)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def rgba_rows(pixels):
    """The picture as rows of (r, g, b, a), transparent pixels as (0, 0, 0, 0)."""
    return [[(0, 0, 0, 0) if index is None else PALETTE[index] + (0xFF,) for index in row]
            for row in pixels]


def resampled(rows, size):
    """The picture at size x size: each pixel the average of the source area it covers,
    weighted by alpha, so that whole multiples repeat pixels and smaller sizes blend them."""
    scale = SIZE / size

    def spans(i):
        start, end = i * scale, (i + 1) * scale
        return [(j, min(end, j + 1) - max(start, j)) for j in range(int(start), SIZE)
                if j < end and min(end, j + 1) > max(start, j)]

    out = []
    for y in range(size):
        row = []
        for x in range(size):
            totals = [0.0, 0.0, 0.0, 0.0]
            for sy, wy in spans(y):
                for sx, wx in spans(x):
                    r, g, b, a = rows[sy][sx]
                    w = wx * wy * a / 255
                    totals[0] += r * w
                    totals[1] += g * w
                    totals[2] += b * w
                    totals[3] += wx * wy * a
            area = scale * scale
            alpha = totals[3] / area
            opaque = alpha * area / 255
            if opaque == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / opaque) for c in totals[:3]) + (round(alpha),))
        out.append(row)
    return out


def png_bytes(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for pixel in row:
            raw += bytes(pixel)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def svg_text(pixels):
    """One rectangle per run of equal pixels in a row, in a 32 x 32 view box."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}"'
             f' viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">']
    for y, row in enumerate(pixels):
        x = 0
        while x < SIZE:
            end = x
            while end < SIZE and row[end] == row[x]:
                end += 1
            if row[x] is not None:
                colour = "#%02x%02x%02x" % PALETTE[row[x]]
                lines.append(f'  <rect x="{x}" y="{y}" width="{end - x}" height="1"'
                             f' fill="{colour}"/>')
            x = end
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pixels = draw()
    rows = rgba_rows(pixels)
    write(os.path.join(folder, "tavrik.ico"), ico_bytes(pixels))
    write(os.path.join(folder, "tavrik.png"), png_bytes(rows))
    theme = os.path.join(folder, "icons", "hicolor")
    for size in THEME_SIZES:
        write(os.path.join(theme, f"{size}x{size}", "apps", "tavrik.png"),
              png_bytes(resampled(rows, size)))
    write(os.path.join(theme, "scalable", "apps", "tavrik.svg"), svg_text(pixels).encode())


if __name__ == "__main__":
    main(sys.argv)
