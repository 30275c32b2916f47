#!/usr/bin/python3
"""Writes the small picture files the codec tests decode: each variant made
by Pillow or ImageMagick from one of two patterns the tests compute too.

  true colour: pixel (x, y), y from the top, is rgb(x, y)
  palette:     pixel (x, y) is palette entry (x + 3 y) mod n, entry i = pal(i)

Run it in this folder; the files are committed, so the tests need neither tool.
"""
import math
import os
import struct
import subprocess
import zlib
from PIL import Image

W, H = 7, 5


def rgb(x, y):
    return ((x * 37 + y * 11) & 0xF8, (x * 5 + y * 53) & 0xFC, (x * 91 + y * 29) & 0xF8)


def pal(i):
    return ((i * 67 + 5) & 255, (i * 131 + 9) & 255, (i * 29 + 200) & 255)


def true_colour(alpha=False):
    im = Image.new("RGBA" if alpha else "RGB", (W, H))
    for y in range(H):
        for x in range(W):
            c = rgb(x, y)
            im.putpixel((x, y), c + ((x * 40 + y * 3) & 255,) if alpha else c)
    return im


def palette(n):
    im = Image.new("P", (W, H))
    flat = []
    for i in range(n):
        flat += pal(i)
    im.putpalette(flat + [0] * (768 - len(flat)))
    for y in range(H):
        for x in range(W):
            im.putpixel((x, y), (x + 3 * y) % n)
    return im


def gray(bits):
    im = Image.new("L", (W, H))
    top = (1 << bits) - 1
    for y in range(H):
        for x in range(W):
            im.putpixel((x, y), ((x + 3 * y) % (top + 1)) * 255 // top)
    return im


def magick(*args):
    subprocess.run(["convert", *args], check=True)


def bmp16(name, compression, masks, pack):
    """A 16-bit bitmap with a 40-byte header, written field by field."""
    stride = (W * 2 + 3) // 4 * 4
    rows = b""
    for y in reversed(range(H)):
        row = b"".join(struct.pack("<H", pack(*rgb(x, y))) for x in range(W))
        rows += row + b"\0" * (stride - len(row))
    extra = struct.pack("<3I", *masks) if compression == 3 else b""
    offset = 14 + 40 + len(extra)
    head = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 16, compression, len(rows), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + head + extra + rows)


def png_gray2(name):
    """A 2-bit grey PNG (neither tool writes one), chunk by chunk."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b""
    for y in range(H):
        bits = 0
        for x in range(W):
            bits = bits << 2 | (x + 3 * y) % 4
        bits <<= 2 * (8 - W)  # pad the row to 16 bits
        raw += b"\0" + struct.pack(">H", bits)
    ihdr = struct.pack(">IIBBBBB", W, H, 2, 0, 0, 0, 0)
    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pcx_planes(name, planes):
    """A PCX of `planes` planes of one bit each (EGA's 4 and 8 colours; neither
    tool writes one), field by field, with the palette pattern in its header."""
    n = 1 << planes
    bpl = 2  # (W + 7) // 8 rounded up to an even count
    head = struct.pack("<BBBBHHHHHH", 10, 5, 1, 1, 0, 0, W - 1, H - 1, 72, 72)
    head += b"".join(bytes(pal(i)) for i in range(n)) + b"\0" * (48 - 3 * n)
    head += struct.pack("<BBHH", 0, planes, bpl, 1) + b"\0" * 58
    body = b""
    for y in range(H):
        for p in range(planes):
            bits = 0
            for x in range(W):
                bits = bits << 1 | (((x + 3 * y) % n) >> p & 1)
            bits <<= 16 - W
            for byte in struct.pack(">H", bits):
                body += (bytes([0xC1, byte]) if byte >= 0xC0 else bytes([byte]))
    with open(name, "wb") as f:
        f.write(head + body)


def wbmp_pattern(x, y):
    """The wide bilevel pattern: white where this holds."""
    return (x * 3 + y * 7) % 5 < 2


def read_back(name, mode):
    """The pixels ImageMagick reads from a file, as a PIL image."""
    run = subprocess.run(["convert", name, "-depth", "8", "rgba:-"], check=True, stdout=subprocess.PIPE)
    size = subprocess.run(["identify", "-format", "%w %h", name], check=True, stdout=subprocess.PIPE)
    w, h = map(int, size.stdout.split())
    return Image.frombytes("RGBA", (w, h), run.stdout).convert(mode)


# BMP: Pillow writes 1, 8, 24 and 32 bits; ImageMagick 1, 4 and 8 bits plain
# and RLE8 and a long (124-byte) header; 16 bits are written field by field.
gray(1).convert("1").save("pil-1.bmp")
palette(256).save("pil-8.bmp")
true_colour().save("pil-24.bmp")
true_colour(True).save("pil-32.bmp")
palette(16).save("tmp-16.png", bits=4)
palette(2).save("tmp-2.png", bits=1)
palette(256).save("tmp-256.png")
true_colour().save("tmp-rgb.png")
magick("tmp-2.png", "-compress", "None", "BMP3:im-1.bmp")
magick("tmp-16.png", "-compress", "None", "BMP3:im-4.bmp")
magick("tmp-256.png", "-compress", "RLE", "BMP3:im-rle8.bmp")
magick("tmp-rgb.png", "im-24-v5.bmp")
bmp16("py-555.bmp", 0, None, lambda r, g, b: (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
bmp16("py-565.bmp", 3, (0xF800, 0x07E0, 0x001F), lambda r, g, b: (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
# ImageMagick's default for a picture with alpha and its RGB565 subtype: bit
# fields in a 124-byte header.
true_colour(True).save("tmp-rgba.png")
magick("tmp-rgba.png", "im-32-v5.bmp")
# ImageMagick keeps floor(v * 31 / 255) of a channel: fed the smallest values
# that give the pattern's 5 and 6 bits, it stores exactly those bits.
exact = true_colour()
for y in range(H):
    for x in range(W):
        r, g, b = exact.getpixel((x, y))
        exact.putpixel((x, y), (math.ceil((r >> 3) * 255 / 31), math.ceil((g >> 2) * 255 / 63),
                                math.ceil((b >> 3) * 255 / 31)))
exact.save("tmp-565.png")
magick("tmp-565.png", "-define", "bmp:subtype=RGB565", "im-565-v5.bmp")
for name in ("im-32-v5.bmp", "im-565-v5.bmp"):
    with open(name, "rb") as f:
        head = f.read(54)
    assert struct.unpack("<I", head[14:18])[0] == 124 and struct.unpack("<I", head[30:34])[0] == 3, name

# PNG: colour types and depths, interlaced, palette transparency.
gray(8).save("pil-gray8.png")
gray(1).convert("1").save("pil-gray1.png")
png_gray2("py-gray2.png")
palette(16).save("pil-pal4.png", bits=4)
palette(256).save("pil-pal8.png")
palette(16).save("pil-pal-trns.png", bits=4, transparency=bytes([0, 128] + [255] * 14))
palette(16).save("pil-pal-trns0.png", bits=4, transparency=bytes([0]))
true_colour().save("pil-rgb.png")
true_colour(True).save("pil-rgba.png")
magick("pil-rgb.png", "-interlace", "PNG", "PNG24:im-rgb-interlaced.png")
magick("pil-rgba.png", "-interlace", "PNG", "PNG32:im-rgba-interlaced.png")
magick("pil-rgb.png", "-depth", "16", "PNG48:im-rgb16.png")
magick("pil-rgba.png", "-depth", "16", "PNG64:im-rgba16.png")

# GIF: Pillow and ImageMagick, interlaced, transparent.
palette(256).save("pil-8.gif")
palette(16).save("pil-4.gif")
palette(16).save("pil-4-trans.gif", transparency=3)
magick("pil-8.gif", "-interlace", "GIF", "im-interlaced.gif")
# one 37 x 23 frame at +5+7 of a 60 x 40 logical screen
offset = Image.new("P", (37, 23))
offset.putpalette(sum((list(pal(i)) for i in range(16)), []) + [0] * (768 - 48))
for y in range(23):
    for x in range(37):
        offset.putpixel((x, y), (x + 3 * y) % 16)
offset.save("tmp-offset.gif")
magick("tmp-offset.gif", "-repage", "60x40+5+7", "im-offset.gif")

# TGA: plain and run-length, colour-mapped, true colour and with alpha. Only
# Pillow's: this ImageMagick writes its rows top first while the descriptor
# says bottom first (and reads its own files, and no others, the right way up).
palette(256).save("pil-8.tga")
palette(256).save("pil-8-rle.tga", rle=True)
true_colour().save("pil-24.tga")
true_colour().save("pil-24-rle.tga", rle=True)
true_colour(True).save("pil-32.tga")

# PCX: packed 1, 8 and 24 bits from both tools; 2 and 3 planes of one bit
# field by field, checked against what ImageMagick reads from them.
gray(1).convert("1").save("pil-1.pcx")
palette(256).save("pil-8.pcx")
true_colour().save("pil-24.pcx")
magick("tmp-rgb.png", "im-24.pcx")
for planes in (2, 3):
    name = "py-%dplanes.pcx" % planes
    pcx_planes(name, planes)
    seen = read_back(name, "RGB")
    for y in range(H):
        for x in range(W):
            assert seen.getpixel((x, y)) == pal((x + 3 * y) % (1 << planes)), (name, x, y)

# WBMP: ImageMagick writes the multi-byte integers of sides from 128 on.
wide = Image.new("1", (200, 50))
for y in range(50):
    for x in range(200):
        wide.putpixel((x, y), 1 if wbmp_pattern(x, y) else 0)
wide.save("tmp-wide.png")
magick("tmp-wide.png", "WBMP:im-200x50.wbmp")
gray(1).convert("1").save("tmp-small.png")
magick("tmp-small.png", "WBMP:im-small.wbmp")

# ICO: ImageMagick writes bitmap entries, Pillow PNG entries.
magick("pil-rgba.png", "im-32.ico")
magick("tmp-16.png", "im-4.ico")
true_colour(True).save("pil-png.ico", sizes=[(W, H)])

for name in os.listdir("."):
    if name.startswith("tmp-"):
        os.remove(name)
