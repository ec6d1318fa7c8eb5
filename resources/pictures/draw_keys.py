#!/usr/bin/env python3
"""Draws the key function window's pictures: a radio seen from its side with
the programmable keys marked, for the three-key model (Key_3.bmp: the top key
and side keys 1 and 2) and the two-key model (Key_2.bmp: side keys 1 and 2),
212 x 410 pixels, 24-bit. The window's form file carries a half-size JPEG
of the three-key picture as the picture of Img_1, which is never shown.

Run it from this folder after changing a drawing; the build compiles the
files it writes."""
from draw import Pic, bmp24

W, H = 212, 410
PAPER = (246, 246, 242)
BODY, EDGE, SHADE = (58, 62, 70), (24, 26, 30), (92, 98, 108)
SCREEN, GRILLE = (150, 190, 170), (40, 42, 48)
MARK, TOPMARK, PTT = (215, 45, 40), (235, 140, 30), (120, 124, 132)
INK = (30, 30, 30)

GLYPHS = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
}


def glyph(p, x, y, ch, scale=2):
    for dy, row in enumerate(GLYPHS[ch]):
        for dx, c in enumerate(row):
            if c == "#":
                p.rect(x + dx * scale, y + dy * scale, x + dx * scale + scale - 1, y + dy * scale + scale - 1, INK)


def radio(p):
    # Antenna and top knob.
    p.rect(118, 12, 130, 112, EDGE)
    p.rect(120, 14, 128, 110, SHADE)
    p.rect(140, 88, 156, 112, EDGE)
    p.rect(142, 90, 154, 110, SHADE)
    # Body with a lighter front edge, a screen and a speaker grille.
    p.rect(76, 112, 170, 396, EDGE)
    p.rect(78, 114, 168, 394, BODY)
    p.rect(160, 116, 166, 392, SHADE)
    p.rect(96, 140, 150, 180, EDGE)
    p.rect(98, 142, 148, 178, SCREEN)
    for y in range(200, 300, 8):
        p.rect(98, y, 148, y + 3, GRILLE)
    # The push-to-talk key on the left side, not programmable.
    p.rect(68, 168, 77, 226, EDGE)
    p.rect(70, 170, 76, 224, PTT)


def mark(p, x0, y0, x1, y1, colour, ch, lx, ly):
    p.rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, EDGE)
    p.rect(x0, y0, x1, y1, colour)
    p.line(x0 - 3, (y0 + y1) // 2, lx + 12, ly + 7, INK)
    p.frame(lx - 3, ly - 3, lx + 12, ly + 16, INK)
    glyph(p, lx, ly, ch)


def keys(count):
    p = Pic(W, H, PAPER)
    radio(p)
    mark(p, 70, 240, 76, 262, MARK, "1", 18, 234)
    mark(p, 70, 278, 76, 300, MARK, "2", 18, 300)
    if count == 3:
        # The top key sits on the radio's top, left of the antenna.
        mark(p, 84, 100, 108, 110, TOPMARK, "T", 18, 60)
    return p


if __name__ == "__main__":
    open("Key_3.bmp", "wb").write(bmp24(keys(3)))
    open("Key_2.bmp", "wb").write(bmp24(keys(2)))
