#!/usr/bin/env python3
"""Writes the toolbar bitmaps and the two icons of blattwerk.rc.

The pictures are drawn below as text; run this script after changing one
and commit the files it writes next to itself (the build uses the files,
so that it needs no Python):

    python3 resources/make_pictures.py

Toolbar buttons: 16 x 16 monochrome glyphs, '#' = ink. The button control
draws the face and the edges; the pressed picture is the glyph moved one
pixel right and down, as on a pushed-in key.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

BUTTONS = {
    2133: [  # open: a folder
        "................",
        "................",
        "................",
        ".####...........",
        "#....#..........",
        "#.....######....",
        "#..........#....",
        "#...##########..",
        "#..#.........#..",
        "#..#........#...",
        "#.#.........#...",
        "#.#........#....",
        "##.........#....",
        "############....",
        "................",
        "................",
    ],
    2130: [  # print: a printer with a sheet
        "................",
        "....########....",
        "....#......#....",
        "....#.####.#....",
        "....#......#....",
        "..############..",
        ".#............#.",
        ".#..........#.#.",
        ".#............#.",
        ".##############.",
        ".#............#.",
        ".#..########..#.",
        "..##.#....#.##..",
        ".....#....#.....",
        ".....######.....",
        "................",
    ],
    2126: [  # previous page
        "................",
        "................",
        ".........##.....",
        "........###.....",
        ".......####.....",
        "......#####.....",
        ".....######.....",
        "....#######.....",
        "....#######.....",
        ".....######.....",
        "......#####.....",
        ".......####.....",
        "........###.....",
        ".........##.....",
        "................",
        "................",
    ],
    2127: [  # next page
        "................",
        "................",
        ".....##.........",
        ".....###........",
        ".....####.......",
        ".....#####......",
        ".....######.....",
        ".....#######....",
        ".....#######....",
        ".....######.....",
        ".....#####......",
        ".....####.......",
        ".....###........",
        ".....##.........",
        "................",
        "................",
    ],
    2124: [  # zoom in: a magnifier with a plus
        "................",
        "....#####.......",
        "..##.....##.....",
        ".#....#....#....",
        ".#....#....#....",
        "#.....#.....#...",
        "#...#####...#...",
        "#.....#.....#...",
        ".#....#....#....",
        ".#.........#....",
        "..##.....###....",
        "....#####.###...",
        "...........###..",
        "............###.",
        ".............##.",
        "................",
    ],
    2125: [  # zoom out: a magnifier with a minus
        "................",
        "....#####.......",
        "..##.....##.....",
        ".#.........#....",
        ".#.........#....",
        "#...........#...",
        "#...#####...#...",
        "#...........#...",
        ".#.........#....",
        ".#.........#....",
        "..##.....###....",
        "....#####.###...",
        "...........###..",
        "............###.",
        ".............##.",
        "................",
    ],
}

# Icons, 32 x 32: '.' transparent, 'w' white, '#' black, 'g' grey, 'b' blue.
ICON_PAGE = [
    "................................",
    "......###################.......",
    "......#wwwwwwwwwwwwwwwww##......",
    "......#wwwwwwwwwwwwwwwww#w#.....",
    "......#wwwwwwwwwwwwwwwww#ww#....",
    "......#wwwwwwwwwwwwwwwww#####...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww###########wwwwwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww##############wwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww################www#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww#############wwwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww################www#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww#########wwwwwwwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww################www#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww##############wwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#ww##########wwwwwwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#wwwwwwwwwwwwwwwwwwwww#...",
    "......#######################...",
    "................................",
    "................................",
    "................................",
    "................................",
]


def leaf(page):
    """The frame's icon: the page with a green leaf over its lower left."""
    leaf_art = [
        "..........bb",
        "........bbbb",
        "......bbbbb.",
        "....bbbbbb..",
        "...bbbb#bb..",
        "..bbb#bbb...",
        "..b#bbbb....",
        ".#bbbb......",
        "#...........",
    ]
    rows = [list(r) for r in page]
    for y, line in enumerate(leaf_art):
        for x, c in enumerate(line):
            if c != ".":
                rows[19 + y][2 + x] = c
    return ["".join(r) for r in rows]


def bmp_1bit(rows):
    w, h = len(rows[0]), len(rows)
    stride = ((w + 31) // 32) * 4
    bits = b""
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, c in enumerate(row):
            if c != "#":  # index 1 = white paper, 0 = black ink
                line[x // 8] |= 0x80 >> (x % 8)
        bits += bytes(line)
    palette = struct.pack("<4B4B", 0, 0, 0, 0, 255, 255, 255, 0)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, len(bits), 2835, 2835, 2, 2)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return head + info + palette + bits


def shifted(rows):
    w = len(rows[0])
    out = ["." * w] + ["." + r[: w - 1] for r in rows[:-1]]
    return out


ICON_COLOURS = {"#": 0, "g": 7, "b": 2, "w": 15, ".": 0}
# The 16 standard colours; index 2 is dark green, 7 light grey.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def ico_4bit(rows):
    w, h = len(rows[0]), len(rows)
    xor_stride = ((w * 4 + 31) // 32) * 4
    and_stride = ((w + 31) // 32) * 4
    xor_bits, and_bits = b"", b""
    for row in reversed(rows):
        xl, al = bytearray(xor_stride), bytearray(and_stride)
        for x, c in enumerate(row):
            xl[x // 2] |= ICON_COLOURS[c] << (4 if x % 2 == 0 else 0)
            if c == ".":
                al[x // 8] |= 0x80 >> (x % 8)
        xor_bits += bytes(xl)
        and_bits += bytes(al)
    palette = b"".join(struct.pack("<4B", b, g, r, 0) for (r, g, b) in PALETTE16)
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 4, 0, len(xor_bits) + len(and_bits), 0, 0, 0, 0)
    image = info + palette + xor_bits + and_bits
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(image), 6 + 16)
    return head + entry + image


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    for nr, rows in BUTTONS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), nr
        write("button_%d.bmp" % (nr + 1000), bmp_1bit(rows))
        write("button_%d.bmp" % (nr + 3000), bmp_1bit(shifted(rows)))
    assert len(ICON_PAGE) == 32 and all(len(r) == 32 for r in ICON_PAGE)
    write("dvi_icon.ico", ico_4bit(leaf(ICON_PAGE)))
    write("dvi_icon_doc.ico", ico_4bit(ICON_PAGE))


if __name__ == "__main__":
    main()
