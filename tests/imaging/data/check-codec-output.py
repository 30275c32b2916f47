#!/usr/bin/env python3
"""Reads the pictures that imaging_tests wrote with the program's encoders
(codec-*.png, .gif, .bmp, .ico, .wbmp) with ImageMagick and compares their pixels
with the raw RGBA rows the test wrote beside each (name + ".rgba", bottom row
first). PNG files are also walked chunk by chunk with Python's zlib and struct:
every check sum, the header and the size of the inflated data.

Usage: check-codec-output.py [folder]. The folder defaults to
$QUILLMERE_TEST_OUT (tools/test.sh sets it); without one the check is skipped
(exit code 77).
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

# name: (width, height, compare alpha)
EXPECTED = {
    "codec-png-1.png": (13, 9, False),
    "codec-png-4.png": (13, 9, False),
    "codec-png-8.png": (13, 9, False),
    "codec-png-24.png": (13, 9, False),
    "codec-png-32.png": (13, 9, True),
    "codec-png-32i.png": (13, 9, True),
    "codec-bmp-1.bmp": (33, 6, False),
    "codec-bmp-4.bmp": (33, 6, False),
    "codec-bmp-8.bmp": (33, 6, False),
    "codec-bmp-24.bmp": (33, 6, False),
    "codec-gif-lzw.gif": (37, 23, False),
    "codec-gif-plain.gif": (37, 23, False),
    "codec-gif-rle.gif": (37, 23, False),
    "codec-gif-rgb.gif": (40, 20, False),
    "codec-ico-8.ico": (11, 7, False),
    "codec-ico-32.ico": (9, 9, True),
    "codec-wbmp-200.wbmp": (200, 50, False),
}


def magick_rgba(path):
    run = subprocess.run(["convert", path + "[0]" if path.endswith(".ico") else path,
                          "-coalesce" if path.endswith(".gif") else "+repage",
                          "-flatten" if path.endswith(".gif") else "+repage",
                          "-depth", "8", "rgba:-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        return None, run.stderr.decode(errors="replace")
    return run.stdout, None


def check_pixels(path, width, height, alpha):
    with open(path + ".rgba", "rb") as f:
        ours = f.read()
    theirs, error = magick_rgba(path)
    if error:
        return "ImageMagick: " + error
    row = width * 4
    if len(theirs) != len(ours) or len(ours) != row * height:
        return "ImageMagick gives %d bytes, expected %d" % (len(theirs), row * height)
    for y in range(height):
        mine = ours[(height - 1 - y) * row:(height - y) * row]
        seen = theirs[y * row:(y + 1) * row]
        for x in range(width):
            a, b = mine[4 * x:4 * x + 4], seen[4 * x:4 * x + 4]
            if a[:3] != b[:3] or (alpha and a[3] != b[3]):
                return "pixel (%d, %d) from the top: ImageMagick %s, written %s" % (x, y, b.hex(), a.hex())
    return None


def check_png_structure(path, width, height):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            return "bad check sum of %s" % kind
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
        if kind == b"IEND":
            break
    if header is None or header[:2] != (width, height):
        return "header %r" % (header,)
    w, h, depth, colour, _, _, interlace = header
    raw = zlib.decompress(idat)
    if interlace == 0:
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
        row = (w * depth * channels + 7) // 8
        if len(raw) != (row + 1) * h:
            return "inflated data of %d bytes, expected %d" % (len(raw), (row + 1) * h)
    return None


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("QUILLMERE_TEST_OUT")
    if not folder:
        print("no output folder (QUILLMERE_TEST_OUT): skipped")
        return 77
    if shutil.which("convert") is None:
        print("ImageMagick is not installed")
        return 1
    failures = 0
    for name, (width, height, alpha) in sorted(EXPECTED.items()):
        path = os.path.join(folder, name)
        if not os.path.isfile(path) or not os.path.isfile(path + ".rgba"):
            problems = ["missing: imaging_tests did not write it"]
        else:
            problems = [check_pixels(path, width, height, alpha)]
            if name.endswith(".png"):
                problems.append(check_png_structure(path, width, height))
            problems = [p for p in problems if p]
        for problem in problems:
            print("%s: %s" % (name, problem))
        failures += len(problems)
        if not problems:
            print("%s: OK" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
