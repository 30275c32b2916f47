#!/usr/bin/env python3
"""Reads the map exports that canvas_window_tests wrote with other programs:
ImageMagick for the BMP, PNG, JPEG and GIF files, poppler's pdfinfo, pdftocairo
and pdfimages for the PDF. Every export must show the same picture as the BMP export,
within its format's loss, and the PDF page must be the picture's size at
300 pixels per inch (0.24 points a pixel).

Usage: check-export-output.py [folder]. The folder defaults to
$QUILLMERE_TEST_OUT (tools/test.sh sets it); without one, or without the
tools, the check is skipped (exit code 77).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def rgb_of(path):
    """Width, height and the raw RGB bytes of a picture, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return int(size[0]), int(size[1]), raw


# How far the GIF's pixels may lie from the picture's. The map is mostly
# white and plain colours the standard palette holds (the sample map comes
# out 0.9 off on average); between its tints and shades a component of the
# nearest entry may lie over 70 levels off.
GIF_MEAN = 2.0
GIF_MOST = 96


def mean_difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("QUILLMERE_TEST_OUT")
    tools = ["identify", "convert", "pdfinfo", "pdftocairo", "pdfimages"]
    if not folder or any(shutil.which(t) is None for t in tools):
        print("skipped: no output folder or a tool is missing")
        return 77
    path = lambda name: os.path.join(folder, name)
    if not os.path.exists(path("map-export.bmp")):
        print("skipped: canvas_window_tests wrote no export")
        return 77
    failures = []
    width, height, reference = rgb_of(path("map-export.bmp"))

    for name, tolerance in (("map-export.png", 0.0), ("map-export.jpg", 2.0)):
        w, h, pixels = rgb_of(path(name))
        if (w, h) != (width, height):
            failures.append(f"{name}: {w}x{h}, the BMP is {width}x{height}")
            continue
        diff = mean_difference(pixels, reference)
        if diff > tolerance:
            failures.append(f"{name}: mean difference {diff:.3f} > {tolerance}")

    # the GIF holds the picture reduced to the standard 256 colours without
    # dithering
    if os.path.exists(path("map-export.gif")):
        w, h, pixels = rgb_of(path("map-export.gif"))
        if (w, h) != (width, height):
            failures.append(f"map-export.gif: {w}x{h}, the BMP is {width}x{height}")
        else:
            diff = mean_difference(pixels, reference)
            most = max(abs(x - y) for x, y in zip(pixels, reference))
            if diff > GIF_MEAN or most > GIF_MOST:
                failures.append(f"map-export.gif: mean difference {diff:.3f} > {GIF_MEAN} or {most} > {GIF_MOST}")
    else:
        failures.append("map-export.gif: not written")

    info = subprocess.run(["pdfinfo", path("map-export.pdf")], capture_output=True, text=True)
    match = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info.stdout)
    if info.returncode != 0 or not match:
        failures.append(f"map-export.pdf: pdfinfo failed: {info.stderr.strip()}")
    else:
        pw, ph = float(match.group(1)), float(match.group(2))
        if abs(pw - width * 0.24) > 0.01 or abs(ph - height * 0.24) > 0.01:
            failures.append(f"map-export.pdf: page {pw} x {ph} pts, want {width * 0.24} x {height * 0.24}")
        if not re.search(r"^Pages:\s+1$", info.stdout, re.M):
            failures.append("map-export.pdf: not one page")
        with tempfile.TemporaryDirectory() as tmp:
            # the image stored in the PDF is the picture itself, and the page
            # shows it at one pixel per pixel at 300 per inch
            subprocess.run(["pdfimages", "-png", path("map-export.pdf"), os.path.join(tmp, "image")], check=True)
            page = os.path.join(tmp, "page")
            subprocess.run(["pdftocairo", "-r", "300", "-singlefile", "-png", path("map-export.pdf"), page],
                           check=True)
            for name, picture, tolerance in (("image", os.path.join(tmp, "image-000.png"), 0.0),
                                             ("page", page + ".png", 1.0)):
                w, h, pixels = rgb_of(picture)
                if (w, h) != (width, height):
                    failures.append(f"map-export.pdf {name}: {w}x{h}, the BMP is {width}x{height}")
                    continue
                diff = mean_difference(pixels, reference)
                if diff > tolerance:
                    failures.append(f"map-export.pdf {name}: mean difference {diff:.3f} > {tolerance}")

    for failure in failures:
        print(failure)
    if not failures:
        print(f"exports of {width}x{height} agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
