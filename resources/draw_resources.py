#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's banner and icon.

    python3 resources/draw_resources.py [output directory]

writes, beside this script unless another directory is given:

  zendra.bmp     468 x 72, 24 bits per pixel, uncompressed: the banner of
                 Zendra's Cattery, a cattery of Norwegian Forest Cats (a forest
                 at dusk, a sitting cat with its bushy tail, the cattery's name)
  felimetro.ico  the program's icon: a cat's head, 32 x 32, once in 16 colours
                 (4 bits) and once in 256 colours (8 bits)

Only the standard library is used, and the output depends on nothing but this
file, so the images can be drawn again at any time and come out the same.
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------------------
# A small raster with anti-aliased shape filling.
# ---------------------------------------------------------------------------

SUPERSAMPLE = 4  # sub-samples per pixel along each axis for edge coverage


class Canvas:
    """RGB floats, row 0 at the top."""

    def __init__(self, width, height, color=(0, 0, 0)):
        self.width = width
        self.height = height
        self.px = [[list(color) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, color, alpha):
        if alpha <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.px[y][x]
        for i in range(3):
            p[i] = p[i] * (1.0 - alpha) + color[i] * alpha

    def fill(self, inside, bbox, color, opacity=1.0):
        """Fills the shape `inside(x, y)` (continuous coordinates) within the
        box (x0, y0, x1, y1), weighting each pixel by the part it covers."""
        x0, y0, x1, y1 = bbox
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        n = SUPERSAMPLE
        offsets = [(i + 0.5) / n for i in range(n)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if inside(x + ox, y + oy):
                            hits += 1
                if hits:
                    self.blend(x, y, color, opacity * hits / (n * n))

    def rgb_bytes(self, x, y):
        return tuple(max(0, min(255, int(round(c)))) for c in self.px[y][x])


def ellipse(cx, cy, rx, ry):
    def inside(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        return dx * dx + dy * dy <= 1.0

    return inside, (cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1)


def polygon(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        # Even-odd crossing test.
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y):
                if x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
            j = i
        return result

    return inside, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1)


def stroke(samples):
    """A thick curve: the union of discs (x, y, radius) sampled along it."""

    def inside(x, y):
        for sx, sy, r in samples:
            dx, dy = x - sx, y - sy
            if dx * dx + dy * dy <= r * r:
                return True
        return False

    x0 = min(s[0] - s[2] for s in samples)
    y0 = min(s[1] - s[2] for s in samples)
    x1 = max(s[0] + s[2] for s in samples)
    y1 = max(s[1] + s[2] for s in samples)
    return inside, (x0 - 1, y0 - 1, x1 + 1, y1 + 1)


def union(*shapes):
    def inside(x, y):
        return any(s[0](x, y) for s in shapes)

    boxes = [s[1] for s in shapes]
    return inside, (min(b[0] for b in boxes), min(b[1] for b in boxes),
                    max(b[2] for b in boxes), max(b[3] for b in boxes))


def bezier(p0, p1, p2, t):
    u = 1.0 - t
    return (u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
            u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1])


def fill_shape(canvas, shape, color, opacity=1.0):
    canvas.fill(shape[0], shape[1], color, opacity)


# ---------------------------------------------------------------------------
# A bitmap font of our own: 5 x 7 capitals, drawn as blocks of `scale` pixels.
# ---------------------------------------------------------------------------

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["111", "010", "010", "010", "010", "010", "111"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "'": ["1", "1", "1", "0", "0", "0", "0"],
    "-": ["000", "000", "000", "111", "000", "000", "000"],
    ".": ["0", "0", "0", "0", "0", "0", "1"],
    " ": ["000", "000", "000", "000", "000", "000", "000"],
}
GLYPH_HEIGHT = 7


def text_width(text, scale, spacing):
    return sum(len(FONT[c][0]) * scale + spacing for c in text) - spacing


def draw_text(canvas, text, x, y, scale, spacing, color):
    for c in text:
        rows = FONT[c]
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            canvas.blend(x + gx * scale + sx, y + gy * scale + sy, color, 1.0)
        x += len(rows[0]) * scale + spacing


def draw_text_centered(canvas, text, center_x, y, scale, spacing, color, shadow):
    x = int(round(center_x - text_width(text, scale, spacing) / 2))
    off = max(1, scale // 2)
    draw_text(canvas, text, x + off, y + off, scale, spacing, shadow)
    draw_text(canvas, text, x, y, scale, spacing, color)


# ---------------------------------------------------------------------------
# The banner.
# ---------------------------------------------------------------------------

BANNER_W, BANNER_H = 468, 72
GROUND_Y = 69

SKY_TOP = (14, 44, 30)        # deep forest green
SKY_BOTTOM = (58, 110, 70)    # lighter green towards the horizon
FAR_TREES = (30, 74, 46)
NEAR_TREES = (12, 38, 24)
SILHOUETTE = (6, 22, 14)
CREAM = (246, 234, 200)
MOON = (236, 226, 184)
EYE = (196, 214, 96)
TEXT_SHADOW = (4, 18, 10)


def pine(cx, base_y, height, half_width, tiers=4):
    """A pine tree: stacked triangles narrowing upwards, and a short trunk."""
    shapes = []
    top = base_y - height
    tier_h = height * 0.42
    for i in range(tiers):
        t = i / (tiers - 1)
        apex = top + t * (height - tier_h) * 0.85
        bottom = apex + tier_h
        hw = half_width * (0.45 + 0.55 * t)
        shapes.append(polygon([(cx, apex), (cx + hw, bottom), (cx - hw, bottom)]))
    trunk_w = max(1.0, half_width * 0.14)
    shapes.append(polygon([(cx - trunk_w, base_y - height * 0.2), (cx + trunk_w, base_y - height * 0.2),
                           (cx + trunk_w, base_y + 1), (cx - trunk_w, base_y + 1)]))
    return union(*shapes)


def sitting_cat(ox, oy):
    """A Norwegian Forest Cat sitting in profile, facing right, its bushy tail
    laid round its front paws; (ox, oy) is the ground point below its back."""
    body = ellipse(ox + 22, oy - 17, 17, 16)
    haunch = ellipse(ox + 15, oy - 11, 15, 11)
    chest = ellipse(ox + 33, oy - 24, 10, 17)
    ruff = ellipse(ox + 35, oy - 36, 11, 9)
    head = ellipse(ox + 38, oy - 45, 10.5, 9.5)
    muzzle = ellipse(ox + 46, oy - 41, 4.0, 3.2)
    # Ears set wide, with the lynx-like tufts of the breed at their tips.
    ear_back = polygon([(ox + 29, oy - 48), (ox + 30.5, oy - 61), (ox + 37, oy - 53)])
    ear_front = polygon([(ox + 40, oy - 54), (ox + 46.5, oy - 61), (ox + 47.5, oy - 47)])
    tuft_back = polygon([(ox + 30, oy - 59), (ox + 30.3, oy - 64), (ox + 31.5, oy - 59)])
    tuft_front = polygon([(ox + 45.6, oy - 59), (ox + 47, oy - 64), (ox + 47.2, oy - 58)])
    paws = ellipse(ox + 36, oy - 3, 7, 3.5)
    # The tail: from behind the haunch down along the ground round the paws,
    # thick and plumed, thinning towards its tip.
    samples = []
    for i in range(41):
        t = i / 40
        x, y = bezier((ox + 4, oy - 16), (ox - 10, oy + 2), (ox + 26, oy - 3), t)
        if t > 0.55:
            x, y = bezier((ox + 26, oy - 3), (ox + 40, oy - 3), (ox + 50, oy - 6), (t - 0.55) / 0.45)
        r = 6.0 - 3.0 * t + 1.2 * math.sin(t * math.pi)
        samples.append((x, y, r))
    tail = stroke(samples)
    return union(body, haunch, chest, ruff, head, muzzle, ear_back, ear_front, tuft_back,
                 tuft_front, paws, tail)


def draw_banner():
    c = Canvas(BANNER_W, BANNER_H)
    for y in range(BANNER_H):
        t = y / (BANNER_H - 1)
        row = tuple(SKY_TOP[i] + (SKY_BOTTOM[i] - SKY_TOP[i]) * t for i in range(3))
        for x in range(BANNER_W):
            # A faint darkening towards both ends frames the middle.
            edge = abs(x - BANNER_W / 2) / (BANNER_W / 2)
            k = 1.0 - 0.18 * edge * edge
            c.px[y][x] = [v * k for v in row]

    # A low moon with a soft halo, behind the trees on the right.
    for r, a in ((20, 0.06), (15, 0.08), (11, 0.12)):
        fill_shape(c, ellipse(418, 22, r, r), MOON, a)
    fill_shape(c, ellipse(418, 22, 8, 8), MOON)

    # Far trees across the whole width, then near trees at both ends.
    far = [(8, 22, 7), (30, 30, 8), (96, 20, 6), (118, 26, 7), (150, 18, 6), (186, 24, 7),
           (222, 17, 6), (262, 23, 7), (300, 19, 6), (336, 25, 7), (372, 30, 8), (396, 38, 9),
           (444, 34, 8), (462, 26, 7)]
    for cx, h, hw in far:
        fill_shape(c, pine(cx, GROUND_Y, h, hw), FAR_TREES, 0.85)
    near = [(84, 40, 10), (104, 30, 8), (382, 52, 12), (408, 44, 11), (434, 60, 13), (458, 48, 11)]
    for cx, h, hw in near:
        fill_shape(c, pine(cx, GROUND_Y + 2, h, hw), NEAR_TREES)

    # The ground.
    fill_shape(c, polygon([(0, GROUND_Y), (BANNER_W, GROUND_Y - 1), (BANNER_W, BANNER_H),
                           (0, BANNER_H)]), SILHOUETTE)

    # The cat on the left.
    fill_shape(c, sitting_cat(14, GROUND_Y + 1), SILHOUETTE)
    # Its eye catches the moonlight.
    fill_shape(c, polygon([(53.5, GROUND_Y - 45.5), (56, GROUND_Y - 47.5), (58.5, GROUND_Y - 46),
                           (56, GROUND_Y - 44.5)]), EYE)

    # The cattery's name, a thin rule, and what it breeds.
    center = 242
    draw_text_centered(c, "ZENDRA'S CATTERY", center, 9, 3, 3, CREAM, TEXT_SHADOW)
    for x in range(center - 120, center + 121):
        if abs(x - center) > 6:  # a small gap for the middle dot
            c.blend(x, 37, CREAM, 0.55)
    fill_shape(c, ellipse(center + 0.5, 37.5, 2, 2), CREAM)
    draw_text_centered(c, "GATTI NORVEGESI DELLE FORESTE", center, 43, 2, 2, CREAM, TEXT_SHADOW)
    return c


def write_bmp24(path, canvas):
    """An uncompressed 24-bit BMP: BITMAPFILEHEADER (14 bytes), BITMAPINFOHEADER
    (40 bytes), rows bottom-up as B, G, R, each row padded to 4 bytes. All
    integers little-endian."""
    w, h = canvas.width, canvas.height
    row_bytes = (w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = canvas.rgb_bytes(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        pixels += row
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    # 2835 pixels per metre = 72 dpi.
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(file_header + info + pixels)


# ---------------------------------------------------------------------------
# The icon: a cat's head, front view.
# ---------------------------------------------------------------------------

ICON = 32

# The 16 colours of the standard Windows palette, in their usual order.
PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette_256(canvas, opaque):
    """The 16 standard colours, then the colours the drawing uses most (its
    fills and the blends along their edges), rounded to steps of 4."""
    pal = list(PALETTE_16)
    counts = {}
    for y in range(ICON):
        for x in range(ICON):
            if opaque[y][x]:
                c = tuple(min(255, (v + 2) // 4 * 4) for v in canvas.rgb_bytes(x, y))
                counts[c] = counts.get(c, 0) + 1
    for c, _ in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        if len(pal) == 256:
            break
        if c not in pal:
            pal.append(c)
    while len(pal) < 256:
        pal.append((0, 0, 0))
    return pal


def nearest(palette, color):
    best, best_d = 0, None
    for i, p in enumerate(palette):
        d = (2 * (p[0] - color[0]) ** 2 + 4 * (p[1] - color[1]) ** 2 + 3 * (p[2] - color[2]) ** 2)
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def cat_head_layers():
    """The head as layers, back to front: (shape, true colour, 16-colour
    index). The first layer is the outline and decides which pixels are
    opaque."""
    cx = 16.0
    head = ellipse(cx, 18.5, 11.5, 10.0)
    ruff = ellipse(cx, 22.5, 13.5, 7.5)
    ear_l = polygon([(5.0, 16.0), (6.5, 1.5), (14.0, 9.0)])
    ear_r = polygon([(27.0, 16.0), (25.5, 1.5), (18.0, 9.0)])
    silhouette = union(head, ruff, ear_l, ear_r)
    outline = union(ellipse(cx, 18.5, 12.5, 11.0), ellipse(cx, 22.5, 14.5, 8.5),
                    polygon([(3.8, 17.0), (6.2, 0.2), (15.0, 8.5)]),
                    polygon([(28.2, 17.0), (25.8, 0.2), (17.0, 8.5)]))
    inner_l = polygon([(7.5, 13.5), (8.0, 5.0), (12.5, 9.5)])
    inner_r = polygon([(24.5, 13.5), (24.0, 5.0), (19.5, 9.5)])
    blaze = polygon([(cx - 1.5, 9.0), (cx + 1.5, 9.0), (cx + 3.5, 20.0), (cx - 3.5, 20.0)])
    muzzle = union(ellipse(cx - 2.6, 23.0, 3.6, 3.0), ellipse(cx + 2.6, 23.0, 3.6, 3.0),
                   ellipse(cx, 26.0, 5.5, 3.0))
    stripes = union(polygon([(cx - 5.0, 9.5), (cx - 3.8, 9.0), (cx - 3.2, 13.0), (cx - 4.2, 13.2)]),
                    polygon([(cx + 5.0, 9.5), (cx + 3.8, 9.0), (cx + 3.2, 13.0), (cx + 4.2, 13.2)]),
                    polygon([(5.0, 19.0), (9.0, 18.5), (9.0, 19.5), (5.0, 20.5)]),
                    polygon([(27.0, 19.0), (23.0, 18.5), (23.0, 19.5), (27.0, 20.5)]))
    eye_l = ellipse(cx - 5.2, 17.0, 2.9, 2.4)
    eye_r = ellipse(cx + 5.2, 17.0, 2.9, 2.4)
    pupil_l = ellipse(cx - 5.2, 17.0, 0.9, 2.2)
    pupil_r = ellipse(cx + 5.2, 17.0, 0.9, 2.2)
    nose = polygon([(cx - 2.0, 21.0), (cx + 2.0, 21.0), (cx, 23.3)])
    return [
        (outline, (28, 20, 14), 0),          # black
        (silhouette, (132, 126, 118), 8),    # a grey tabby: grey
        (stripes, (62, 58, 54), 0),          # its dark marks: black
        (inner_l, (226, 168, 164), 7),       # pink inside the ears: silver
        (inner_r, (226, 168, 164), 7),
        (blaze, (236, 230, 216), 15),        # white blaze
        (muzzle, (244, 240, 230), 15),       # white muzzle
        (eye_l, (120, 200, 60), 10),         # green eyes / lime
        (eye_r, (120, 200, 60), 10),
        (pupil_l, (10, 10, 10), 0),
        (pupil_r, (10, 10, 10), 0),
        (nose, (214, 112, 120), 1),          # pink nose: maroon
    ]


def draw_icon(bits):
    """Returns (palette, rows of palette indices, rows of opacity) for the
    head at 4 or 8 bits per pixel, row 0 at the top."""
    layers = cat_head_layers()
    outline_inside = layers[0][0][0]
    opaque = [[outline_inside(x + 0.5, y + 0.5) for x in range(ICON)] for y in range(ICON)]
    if bits == 4:
        # 16 colours: flat fills sampled at the pixel centre, no blending.
        index = [[0] * ICON for _ in range(ICON)]
        for shape, _, idx in layers:
            inside = shape[0]
            for y in range(ICON):
                for x in range(ICON):
                    if inside(x + 0.5, y + 0.5):
                        index[y][x] = idx
        return PALETTE_16, index, opaque
    canvas = Canvas(ICON, ICON)
    for shape, color, _ in layers:
        fill_shape(canvas, shape, color)
    pal = palette_256(canvas, opaque)
    index = [[nearest(pal, canvas.rgb_bytes(x, y)) if opaque[y][x] else 0 for x in range(ICON)]
             for y in range(ICON)]
    return pal, index, opaque


def icon_image(bits):
    """One icon image as stored in an .ico file: BITMAPINFOHEADER with twice
    the height (colour and mask), the palette as B, G, R, 0, the colour rows
    bottom-up, then the 1-bit mask rows bottom-up (1 = transparent), every row
    padded to 4 bytes."""
    pal, index, opaque = draw_icon(bits)
    colors = 1 << bits
    xor = bytearray()
    xor_row = (ICON * bits // 8 + 3) & ~3
    for y in range(ICON - 1, -1, -1):
        row = bytearray()
        if bits == 4:
            for x in range(0, ICON, 2):
                row.append((index[y][x] << 4) | index[y][x + 1])
        else:
            row += bytes(index[y])
        row += b"\0" * (xor_row - len(row))
        xor += row
    mask = bytearray()
    mask_row = (ICON // 8 + 3) & ~3
    for y in range(ICON - 1, -1, -1):
        row = bytearray()
        for x in range(0, ICON, 8):
            byte = 0
            for k in range(8):
                if not opaque[y][x + k]:
                    byte |= 0x80 >> k
            row.append(byte)
        row += b"\0" * (mask_row - len(row))
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, ICON, ICON * 2, 1, bits, 0, len(xor) + len(mask),
                         0, 0, colors, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in pal)
    palette += b"\0\0\0\0" * (colors - len(pal))
    return header + palette + bytes(xor) + bytes(mask), colors


def write_ico(path):
    """ICONDIR (reserved 0, type 1, count), one 16-byte ICONDIRENTRY per image
    (width, height, colour count with 0 for 256, reserved, planes, bits per
    pixel, size, offset), then the images. All integers little-endian."""
    images = [icon_image(4), icon_image(8)]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for data, colors in images:
        bits = 4 if colors == 16 else 8
        out += struct.pack("<BBBBHHII", ICON, ICON, colors if colors < 256 else 0, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    for data, _ in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_bmp24(os.path.join(out_dir, "zendra.bmp"), draw_banner())
    write_ico(os.path.join(out_dir, "felimetro.ico"))


if __name__ == "__main__":
    main()
