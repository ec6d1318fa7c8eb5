#!/usr/bin/env python3
"""Draws the main window's pictures: the background tile (Pic.bmp), the tool
bar and tree images as one 16-pixel strip (MainImages.bmp, magenta is
transparent) and the program icon (vxn.ico, 16 and 32 pixels).

Run it from this folder after changing a drawing; the build compiles the
files it writes."""
import struct

MASK = (255, 0, 255)


class Pic:
    def __init__(self, w, h, fill=MASK):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):  # inclusive corners, filled
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def art(self, x0, y0, rows, colours):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in colours:
                    self.put(x0 + dx, y0 + dy, colours[ch])

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.put(ox + x, oy + y, other.px[y][x])


BLACK, WHITE = (0, 0, 0), (255, 255, 255)
GREY, DARK, LIGHT = (128, 128, 128), (64, 64, 64), (212, 208, 200)
NAVY, BLUE, SKY = (0, 0, 128), (40, 90, 200), (160, 200, 240)
YELLOW, GOLD = (250, 220, 90), (200, 160, 40)
GREEN, RED = (30, 150, 50), (200, 40, 40)


def page(p, ox, folded=True):
    p.rect(ox + 3, 1, ox + 12, 14, WHITE)
    p.frame(ox + 3, 1, ox + 12, 14, GREY)
    if folded:
        p.rect(ox + 10, 1, ox + 12, 3, MASK)
        p.line(ox + 10, 1, ox + 12, 3, GREY)
        p.line(ox + 9, 1, ox + 9, 4, GREY)
        p.line(ox + 9, 4, ox + 12, 4, GREY)


def radio(p, ox, body=DARK):
    p.line(ox + 5, 0, ox + 5, 4, BLACK)  # antenna
    p.rect(ox + 4, 4, ox + 11, 15, body)
    p.rect(ox + 5, 5, ox + 10, 8, SKY)  # display
    for y in (10, 12, 14):
        for x in (5, 7, 9):
            p.put(ox + x, y, LIGHT)


def arrow_down(p, ox, oy, c):
    p.rect(ox + 1, oy, ox + 2, oy + 3, c)
    p.line(ox - 1, oy + 3, ox + 4, oy + 3, c)
    p.line(ox, oy + 4, ox + 3, oy + 4, c)
    p.line(ox + 1, oy + 5, ox + 2, oy + 5, c)


def strip():
    p = Pic(16 * 16, 16)
    # 0 New: a blank page.
    page(p, 0)
    # 1 Open: a folder.
    o = 16
    p.rect(o + 1, 4, o + 6, 5, GOLD)
    p.rect(o + 1, 5, o + 14, 14, YELLOW)
    p.frame(o + 1, 5, o + 14, 14, GOLD)
    p.line(o + 3, 8, o + 15, 8, GOLD)
    # 2 Print: a printer with a sheet.
    o = 32
    p.rect(o + 4, 1, o + 11, 6, WHITE)
    p.frame(o + 4, 1, o + 11, 6, GREY)
    p.rect(o + 1, 6, o + 14, 12, LIGHT)
    p.frame(o + 1, 6, o + 14, 12, DARK)
    p.put(o + 12, 8, GREEN)
    p.rect(o + 4, 11, o + 11, 14, WHITE)
    p.frame(o + 4, 11, o + 11, 14, GREY)
    # 3 Save: a disk.
    o = 48
    p.rect(o + 1, 1, o + 14, 14, NAVY)
    p.rect(o + 4, 1, o + 11, 6, WHITE)
    p.rect(o + 8, 2, o + 9, 5, NAVY)
    p.rect(o + 3, 9, o + 12, 14, LIGHT)
    # 4 unused.
    # 5 Write: an arrow into the radio.
    o = 80
    radio(p, o)
    arrow_down(p, o + 11, 0, RED)
    # 6 Help: a question mark on a blue disc.
    o = 96
    disc = ["....BBBBBB....", "..BBBBBBBBBB..", ".BBBBWWWWBBBB.", ".BBBWWBBWWBBB.",
            "BBBBBBBBWWBBBB", "BBBBBBBWWBBBBB", "BBBBBBWWBBBBBB", "BBBBBBWWBBBBBB",
            "BBBBBBBBBBBBBB", ".BBBBBWWBBBBB.", ".BBBBBWWBBBBB.", "..BBBBBBBBBB..",
            "....BBBBBB...."]
    p.art(o + 1, 1, disc, {"B": BLUE, "W": WHITE})
    # 7 Read: an arrow out of the radio.
    o = 112
    radio(p, o)
    arrow_down(p, o + 11, 8, GREEN)
    # 8 Channel Edit: a table with a pencil.
    o = 128
    p.rect(o + 1, 2, o + 12, 13, WHITE)
    p.frame(o + 1, 2, o + 12, 13, GREY)
    for y in (5, 8, 11):
        p.line(o + 1, y, o + 12, y, LIGHT)
    p.line(o + 5, 2, o + 5, 13, LIGHT)
    p.line(o + 8, 13, o + 14, 7, GOLD)
    p.line(o + 9, 13, o + 15, 7, GOLD)
    p.put(o + 8, 14, BLACK)
    # 9 tree root: the radio.
    radio(p, 144, NAVY)
    # 10 node: a small page; 11 the selected node, the page marked.
    page(p, 160)
    page(p, 176)
    p.rect(176 + 5, 6, 176 + 10, 12, YELLOW)
    p.frame(176 + 5, 6, 176 + 10, 12, GOLD)
    # 12-14 unused.
    # 15 COM: a serial plug.
    o = 240
    plug = ["GGGGGGGGGGGGGG", "GLLLLLLLLLLLLG", "GLDLDLDLDLDLLG", ".GLLLLLLLLLLG.",
            ".GLDLDLDLDLLG.", "..GLLLLLLLLG..", "..GGGGGGGGGG.."]
    p.art(o + 1, 5, plug, {"G": DARK, "L": LIGHT, "D": BLACK})
    p.rect(o + 6, 12, o + 9, 15, DARK)
    return p


def tile():
    # A quiet tile: a soft blue-grey field with a faint diagonal weave.
    p = Pic(32, 32, (200, 208, 220))
    for i in range(32):
        p.put(i, i, (192, 201, 214))
        p.put((i + 16) % 32, i, (192, 201, 214))
        p.put(31 - i, i, (206, 213, 224))
    return p


def icon(size):
    p = Pic(size, size, MASK)
    s = size / 16
    big = Pic(16, 16, MASK)
    radio(big, 0, NAVY)
    for y in range(size):
        for x in range(size):
            p.put(x, y, big.px[int(y / s)][int(x / s)])
    return p


def bmp24(p):
    row = (p.w * 3 + 3) & ~3
    data = b""
    for y in reversed(range(p.h)):
        line = b"".join(bytes((c[2], c[1], c[0])) for c in p.px[y])
        data += line + b"\0" * (row - len(line))
    head = struct.pack("<IiiHHIIiiII", 40, p.w, p.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(head) + len(data), 0, 0, 54) + head + data


def ico(pics):
    images = []
    for p in pics:
        pixels = b""
        mask = b""
        mrow = ((p.w + 31) // 32) * 4
        for y in reversed(range(p.h)):
            bits = 0
            line = b""
            for x, c in enumerate(p.px[y]):
                clear = c == MASK
                line += bytes((c[2], c[1], c[0], 0 if clear else 255))
                bits = (bits << 1) | (1 if clear else 0)
            pixels += line
            mask += bits.to_bytes((p.w + 7) // 8, "big").ljust(mrow, b"\0")
        head = struct.pack("<IiiHHIIiiII", 40, p.w, p.h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
        images.append(head + pixels + mask)
    out = struct.pack("<HHH", 0, 1, len(pics))
    offset = 6 + 16 * len(pics)
    for p, data in zip(pics, images):
        out += struct.pack("<BBBBHHII", p.w % 256, p.h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    open("Pic.bmp", "wb").write(bmp24(tile()))
    open("MainImages.bmp", "wb").write(bmp24(strip()))
    open("vxn.ico", "wb").write(ico([icon(16), icon(32)]))
