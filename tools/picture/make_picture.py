#!/usr/bin/env python3
"""Draws the main window's picture (BITMAP_1, 166 x 158) and the program icon (ZQ, 32 x 32, and drawn
again at 128 x 128 and 256 x 256 for the large icon sizes) as 16-colour XPM files: a broad tree on a green hill under a morning sky, above a dark green band that carries the
title in white capitals. Reproducible: the same run always writes the same files. Each picture uses at most 16 of the colours below.

    python3 tools/picture/make_picture.py src/resources
"""
import math
import random
import sys

# The colours, one XPM character each.
PALETTE = {
    "a": (96, 150, 222),   # sky, top
    "b": (132, 178, 234),  # sky
    "c": (172, 206, 242),  # sky, near the horizon
    "d": (226, 232, 226),  # haze and clouds
    "s": (252, 236, 180),  # sun
    "g": (36, 112, 36),    # grass, shade
    "G": (84, 162, 56),    # grass, light
    "f": (0, 70, 20),      # foliage, deep shade
    "F": (16, 118, 32),    # foliage
    "h": (104, 186, 64),   # foliage, lit
    "t": (74, 46, 20),     # bark, shade
    "T": (134, 88, 42),    # bark, lit
    "B": (0, 92, 0),       # the band
    "k": (0, 40, 0),       # the letters' shadow
    "y": (214, 196, 84),   # the band's gold rule
    "w": (255, 255, 255),  # the letters
    " ": None,             # transparent: the icon's rounded corners
}

# Capitals of the title, 9 x 13 pixels, strokes two pixels wide.
GLYPHS = {
    "H": ["##.....##"] * 5 + ["#########"] * 2 + ["##.....##"] * 6,
    "A": ["...###...", "...###...", "..##.##..", "..##.##..", "..##.##..", ".##...##.", ".##...##.",
          ".#######.", ".#######.", "##.....##", "##.....##", "##.....##", "##.....##"],
    "L": ["##......."] * 11 + ["#########"] * 2,
    "V": ["##.....##", "##.....##", "##.....##", ".##...##.", ".##...##.", ".##...##.", "..##.##..",
          "..##.##..", "..##.##..", "...###...", "...###...", "...###...", "....#...."],
    "E": ["#########", "#########", "##.......", "##.......", "##.......", "#######..", "#######..",
          "##.......", "##.......", "##.......", "##.......", "#########", "#########"],
    "R": ["#######..", "########.", "##....###", "##.....##", "##.....##", "##....###", "########.",
          "#######..", "##...##..", "##....##.", "##....##.", "##.....##", "##.....##"],
    "N": ["##.....##", "###....##", "###....##", "####...##", "##.##..##", "##.##..##", "##..##.##",
          "##..##.##", "##...####", "##...####", "##....###", "##....###", "##.....##"],
    "Y": ["##.....##", "##.....##", ".##...##.", ".##...##.", "..##.##..", "..##.##..", "...###...",
          "...###...", "...###...", "...###...", "...###...", "...###...", "...###..."],
    "Z": ["#########", "#########", "......###", ".....###.", ".....##..", "....###..", "...###...",
          "..###....", "..##.....", ".###.....", "###......", "#########", "#########"],
}


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = [f'"{self.width} {self.height} {len(used)} 1",']
        for c in used:
            if PALETTE[c] is None:
                lines.append(f'"{c} c None",')
            else:
                r, g, b = PALETTE[c]
                lines.append(f'"{c} c #{r:02X}{g:02X}{b:02X}",')
        lines += [f'"{"".join(row)}",' for row in self.px]
        lines[-1] = lines[-1].rstrip(",")
        return "/* XPM */\nstatic const char* const " + name + "[] = {\n" + "\n".join(lines) + "\n};\n"


def ordered(x, y):
    """A 4 x 4 Bayer threshold in 0..1, for dithering between two colours."""
    m = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    return (m[y % 4][x % 4] + 0.5) / 16


def sky(canvas, horizon, sun, halo=4):
    bands = ["a", "b", "c", "d"]
    for y in range(horizon):
        t = y / max(1, horizon - 1) * (len(bands) - 1)
        for x in range(canvas.width):
            i = int(t)
            c = bands[i] if i + 1 >= len(bands) or (t - i) < ordered(x, y) else bands[i + 1]
            canvas.set(x, y, c)
    sx, sy, sr = sun
    for y in range(horizon):
        for x in range(canvas.width):
            d = math.hypot(x - sx, y - sy)
            if d <= sr:
                canvas.set(x, y, "s")
            elif d <= sr + halo and ordered(x, y) > (d - sr) / halo:
                canvas.set(x, y, "d")


def cloud(canvas, cx, cy, parts):
    for dx, dy, r in parts:
        for y in range(int(cy + dy - r), int(cy + dy + r) + 1):
            for x in range(int(cx + dx - r * 1.6), int(cx + dx + r * 1.6) + 1):
                if ((x - cx - dx) / 1.6) ** 2 + (y - cy - dy) ** 2 <= r * r and canvas.get(x, y) != "s":
                    canvas.set(x, y, "d")


def hill(canvas, top, bottom, light_x, scale=1):
    for x in range(canvas.width):
        # A gentle rise towards the tree, lit from the left.
        crest = top + 7 * scale * (1 - math.exp(-((x - light_x) / (60.0 * scale)) ** 2)) * -1 + 7 * scale
        for y in range(int(crest), bottom):
            depth = (y - crest) / max(1, bottom - crest)
            shade = 0.35 + 0.5 * depth + 0.25 * (x / canvas.width)
            canvas.set(x, y, "g" if shade > ordered(x, y) + 0.45 else "G")


def tree(canvas, cx, ground, rng):
    # Trunk: widening towards its roots, lit on the left.
    trunk_top = ground - 42
    for y in range(trunk_top, ground + 2):
        t = (y - trunk_top) / (ground + 2 - trunk_top)
        half = 4 + 5 * t ** 3
        for x in range(int(cx - half), int(cx + half) + 1):
            u = (x - (cx - half)) / (2 * half)
            streak = (x * 7 + (y // 6) * 3) % 11 == 0
            canvas.set(x, y, "T" if u < 0.45 and not streak else "t")
    # Two boughs reaching into the crown.
    for side in (-1, 1):
        for i in range(22):
            x = cx + side * (2 + i * 0.9)
            y = trunk_top + 6 - i * 0.8
            for w in range(-1, 2):
                canvas.set(int(x), int(y) + w, "t" if side > 0 else "T")
    # Crown: many small clumps of leaves, far ones first, each shaded from the upper left.
    clumps = []
    for _ in range(150):
        a = rng.uniform(0, 2 * math.pi)
        r = math.sqrt(rng.uniform(0, 1))
        x = cx + math.cos(a) * r * 52
        y = ground - 66 + math.sin(a) * r * 26
        clumps.append((y, x, rng.uniform(6, 10)))
    clumps.sort()
    lx, ly = -0.62, -0.78
    for y0, x0, rad in clumps:
        for y in range(int(y0 - rad), int(y0 + rad) + 1):
            for x in range(int(x0 - rad), int(x0 + rad) + 1):
                dx, dy = (x - x0) / rad, (y - y0) / rad
                if dx * dx + dy * dy > 1:
                    continue
                dz = math.sqrt(max(0.0, 1 - dx * dx - dy * dy))
                lit = dx * lx + dy * ly + dz * 0.35
                # The crown as a whole is darker at its bottom and right.
                lit -= 0.55 * ((y0 - (ground - 66)) / 26) + 0.25 * ((x0 - cx) / 52)
                j = lit + (ordered(x, y) - 0.5) * 0.5
                canvas.set(x, y, "h" if j > 0.55 else "F" if j > -0.2 else "f")
    # The shadow the crown casts on the grass.
    for y in range(ground - 2, ground + 8):
        for x in range(cx - 54, cx + 60):
            if ((x - cx - 4) / 56.0) ** 2 + ((y - ground - 2) / 5.0) ** 2 <= 1 and canvas.get(x, y) in "gG":
                canvas.set(x, y, "g" if ordered(x, y) < 0.8 else "f")


def text(canvas, line, y, shadow=True):
    width = len(line) * 9 + (len(line) - 1) * 2
    x0 = (canvas.width - width) // 2
    for n, ch in enumerate(line):
        glyph = GLYPHS[ch]
        for gy, row in enumerate(glyph):
            for gx, cell in enumerate(row):
                if cell == "#":
                    x = x0 + n * 11 + gx
                    if shadow and canvas.get(x + 1, y + gy + 1) == "B":
                        canvas.set(x + 1, y + gy + 1, "k")
                    canvas.set(x, y + gy, "w")


def picture():
    rng = random.Random(1983)
    c = Canvas(166, 158, "a")
    band_top = 120
    sky(c, 96, (150, 16, 8))
    cloud(c, 12, 62, [(0, 0, 5), (9, -3, 6), (18, 0, 4)])
    cloud(c, 146, 66, [(0, 0, 3), (7, -2, 4), (14, 0, 3)])
    hill(c, 90, band_top, 83)
    tree(c, 83, 106, rng)
    for y in range(band_top, c.height):
        for x in range(c.width):
            c.set(x, y, "B")
    for x in range(c.width):
        c.set(x, band_top, "y")
        c.set(x, c.height - 1, "y")
    text(c, "HALVERN", band_top + 5)
    text(c, "ANALYZER", band_top + 21)
    return c


def icon(size=32):
    """The icon at size (a multiple of 32): the same motif drawn with every length scaled, not the
    32-pixel grid enlarged."""
    k = size // 32
    c = Canvas(size, size, "B")
    rng = random.Random(1997)
    inner = Canvas(28 * k, 28 * k, "a")
    sky(inner, 20 * k, (21 * k, 6 * k, 3 * k), 4 * k)
    hill(inner, 12 * k, 28 * k, 14 * k, k)
    # A small tree: trunk and a round crown.
    for y in range(13 * k, 21 * k):
        for x in range(12 * k, 16 * k):
            inner.set(x, y, "T" if x < 14 * k else "t")
    for _ in range(26):
        a = rng.uniform(0, 2 * math.pi)
        r = math.sqrt(rng.uniform(0, 1)) * 7 * k
        x0, y0, rad = 14 * k + math.cos(a) * r, 9 * k + math.sin(a) * r * 0.7, rng.uniform(2.5, 3.5) * k
        for y in range(int(y0 - rad), int(y0 + rad) + 1):
            for x in range(int(x0 - rad), int(x0 + rad) + 1):
                dx, dy = (x - x0) / rad, (y - y0) / rad
                if dx * dx + dy * dy <= 1:
                    lit = -dx * 0.6 - dy * 0.8 - 0.5 * (y0 - 9 * k) / (7 * k)
                    inner.set(x, y, "h" if lit > 0.35 else "F" if lit > -0.4 else "f")
    for y in range(28 * k):
        for x in range(28 * k):
            c.set(x + 2 * k, y + 2 * k, inner.get(x, y))
    # Rounded corners, transparent outside.
    for y in range(size):
        for x in range(size):
            cx, cy = min(max(x, 4 * k), size - 1 - 4 * k), min(max(y, 4 * k), size - 1 - 4 * k)
            if math.hypot(x - cx, y - cy) > 4.2 * k:
                c.set(x, y, " ")
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "src/resources"
    with open(f"{out}/bitmap_1.xpm", "w") as f:
        f.write(picture().xpm("kBitmap1Xpm"))
    with open(f"{out}/zq_icon.xpm", "w") as f:
        f.write(icon().xpm("kZqIconXpm"))
    # The large icon sizes, drawn at their own size.
    for size in (128, 256):
        with open(f"{out}/zq_icon_{size}.xpm", "w") as f:
            f.write(icon(size).xpm(f"kZqIcon{size}Xpm"))


if __name__ == "__main__":
    main()
