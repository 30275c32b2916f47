#!/usr/bin/python3
"""Reads the PDF files that imaging_tests wrote with the TIFF to PDF
converter (pdfconv-NAME.pdf, each beside the TIFF it came from,
pdfconv-NAME.tif) with poppler, and compares them with the TIFF as Pillow
reads it:
- the cross-reference table gives every object's place;
- pdfinfo: one page per TIFF page, each the picture's size at its resolution
  (300 pixels an inch when it has none), turned for orientations 5 to 8;
- pdfimages: the image stored in the PDF holds the TIFF's pixels (for
  pictures stored whole: not tiled, not turned, not converted);
- pdftoppm: the page rendered at the TIFF's resolution shows the picture as
  a viewer shows the TIFF: turned as its orientation says, transparent parts
  on white, CMYK and Lab turned into RGB, the transfer function applied.

Usage: check-pdfconv-output.py [folder]. The folder defaults to
$QUILLMERE_TEST_OUT; without one, Pillow or poppler the check is skipped
(exit code 77).
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    from PIL import Image, ImageCms
except ImportError:
    Image = None

# Largest mean and single differences (0-255 a component) between poppler's
# rendering and the picture. Colour managed kinds differ by the colour
# engines' rounding; CMYK by poppler's ink model against the plain formula.
TOLERANCE = {
    "default": (0.0, 0),
    "ycbcr-jpeg": (0.6, 6),
    "lab": (3.0, 40),
    "icc-rgb": (1.0, 4),
    "palette-icc": (1.0, 4),
    "calgrey": (7.0, 24),
    "calrgb": (3.0, 40),
    "rgba-associated": (0.5, 2),
    "transfer-grey": (6.0, 12),
    "transfer-rgb": (6.0, 12),
}
CMYK_TOLERANCE = (22.0, 80)


def resolution(frame):
    """Pixels an inch, as the converter reads them: 300 where the TIFF has none."""
    tag = frame.tag_v2
    scale = 2.54 if tag.get(296) == 3 else 1.0
    x, y = (float(tag.get(t, 0)) * scale for t in (282, 283))
    return x or 300.0, y or 300.0


def cmyk_to_rgb(c, m, y, k):
    return tuple(round((255 - v) * (255 - k) / 255) for v in (c, m, y))


def shown(frame, name):
    """The TIFF frame as a viewer shows it, as RGB."""
    tag = frame.tag_v2
    if name == "inverse-cmyk":
        # RGB with a fourth sample and no alpha: read as inverted CMYK
        raw = frame.tobytes() if frame.mode in ("RGBA", "RGBX", "CMYK") else frame.convert("RGBA").tobytes()
        picture = Image.new("RGB", frame.size)
        picture.putdata([cmyk_to_rgb(*(255 - raw[i + j] for j in range(4))) for i in range(0, len(raw), 4)])
    elif frame.mode == "CMYK":
        raw = frame.tobytes()
        picture = Image.new("RGB", frame.size)
        picture.putdata([cmyk_to_rgb(*raw[i:i + 4]) for i in range(0, len(raw), 4)])
    elif frame.mode == "LAB":
        picture = ImageCms.applyTransform(frame, ImageCms.buildTransform(
            ImageCms.createProfile("LAB"), ImageCms.createProfile("sRGB"), "LAB", "RGB"))
    elif frame.mode in ("RGBA", "RGBa", "LA"):
        rgba = frame.convert("RGBA")
        picture = Image.new("RGB", frame.size, "white")
        picture.paste(rgba, mask=rgba.getchannel("A"))
    else:
        picture = frame.convert("RGB")
    tables = frame.tag_v2.get(301)
    if tables:
        tables = list(tables)
        n = len(tables) // (3 if len(tables) % 3 == 0 and len(tables) > 256 else 1)
        per = [tables[i:i + n] for i in range(0, len(tables), n)]
        if len(per) == 1:
            per = per * 3
        picture = Image.merge("RGB", [band.point([v >> 8 for v in per[i]])
                                      for i, band in enumerate(picture.split())])
    return picture


def transpose(picture, orientation):
    ops = {2: [Image.FLIP_LEFT_RIGHT], 3: [Image.ROTATE_180], 4: [Image.FLIP_TOP_BOTTOM],
           5: [Image.TRANSPOSE], 6: [Image.ROTATE_270], 7: [Image.TRANSVERSE], 8: [Image.ROTATE_90]}
    for op in ops.get(orientation, []):
        picture = picture.transpose(op)
    return picture


def differences(a, b):
    total, most = 0, 0
    for x, y in zip(a.tobytes(), b.tobytes()):
        d = abs(x - y)
        total += d
        most = max(most, d)
    return total / max(1, len(a.tobytes())), most


def xref_failure(path):
    """Why the cross-reference table is wrong (poppler mends such files
    without a word), or None."""
    with open(path, "rb") as f:
        data = f.read()
    start = re.search(rb"startxref\r(\d+)\r%%EOF\r$", data)
    table = start and re.match(rb"xref\r0 (\d+) \r", data[int(start.group(1)):])
    if not table:
        return "no cross-reference table where startxref says"
    count, at = int(table.group(1)), int(start.group(1)) + table.end()
    size = re.search(rb"/Size (\d+)\r", data)
    if not size or int(size.group(1)) != count:
        return f"trailer size {size and size.group(1)}, table of {count}"
    for n in range(1, count):
        offset = int(data[at + 20 * n:at + 20 * n + 10])
        if not data.startswith(b"%d 0 obj\r" % n, offset):
            return f"object {n} is not at {offset}"
    return None


def check(folder, name, tmp):
    failures = []
    pdf = os.path.join(folder, f"pdfconv-{name}.pdf")
    xref = xref_failure(pdf)
    if xref:
        failures.append(f"{name}: {xref}")
    tiff = Image.open(os.path.join(folder, f"pdfconv-{name}.tif"))
    pages = getattr(tiff, "n_frames", 1)
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", str(pages), pdf], capture_output=True, text=True)
    if info.returncode != 0 or info.stderr.strip():
        return failures + [f"{name}: pdfinfo: {info.stderr.strip()}"]
    if not re.search(rf"^Pages:\s+{pages}$", info.stdout, re.M):
        failures.append(f"{name}: not {pages} pages")
    for page in range(pages):
        tiff.seek(page)
        xres, yres = resolution(tiff)
        turned = tiff.tag_v2.get(274, 1) >= 5
        w, h = tiff.size[0] * 72 / xres, tiff.size[1] * 72 / yres
        if turned:
            w, h = h, w
        match = re.search(rf"^Page\s+{page + 1} size:\s+([\d.]+) x ([\d.]+) pts", info.stdout, re.M)
        if not match or abs(float(match.group(1)) - w) > 0.01 or abs(float(match.group(2)) - h) > 0.01:
            failures.append(f"{name} page {page + 1}: size {match and match.groups()}, want {w:.2f} x {h:.2f}")
        orientation = tiff.tag_v2.get(274, 1)
        if orientation == 1:
            expected = shown(tiff, name)
        else:
            # Pillow turns some TIFF files as it reads them and not others: the
            # turned pictures are the unturned one's, which the others show
            with Image.open(os.path.join(folder, "pdfconv-rgb-lzw.tif")) as plain:
                expected = transpose(plain.convert("RGB"), orientation)
        render = os.path.join(tmp, f"{name}-{page}")
        # cairo puts an image that fills the page pixel on pixel, but knows no
        # transfer functions; poppler's own renderer does, at half a pixel off
        renderer = ["pdftoppm", "-aa", "no", "-aaVector", "no"] if 301 in tiff.tag_v2 else ["pdftocairo"]
        # (a page of 8.88 points at 37 pixels comes out 37.000001 wide: cut
        # to the picture's pixels)
        size = [str(v) for v in expected.size]
        subprocess.run(renderer + ["-scale-to-x", size[0], "-scale-to-y", size[1], "-x", "0", "-y", "0",
                                   "-W", size[0], "-H", size[1], "-f", str(page + 1), "-l", str(page + 1), "-singlefile", "-png", pdf, render],
                       check=True, capture_output=True)
        rendered = Image.open(render + ".png").convert("RGB")
        if rendered.size != expected.size:
            failures.append(f"{name} page {page + 1}: rendered {rendered.size}, the picture is {expected.size}")
            continue
        mean, most = differences(rendered, expected)
        tolerance = TOLERANCE.get(name, CMYK_TOLERANCE if "cmyk" in name else TOLERANCE["default"])
        if os.environ.get("PDFCONV_VERBOSE"):
            print(name, round(mean, 2), most)
        if mean > tolerance[0] or most > tolerance[1]:
            failures.append(f"{name} page {page + 1}: rendering differs by {mean:.2f} on average, {most} at most")
        # the stored image is the TIFF's pixels, where the PDF keeps them whole
        kept = (not turned and "tiled" not in name and tiff.mode in ("1", "L", "P", "RGB", "CMYK")
                and tiff.tag_v2.get(262) != 6 and not {301, 318, 319, 34675} & set(tiff.tag_v2))
        if kept:
            # CMYK stays CMYK in a TIFF file
            cmyk = tiff.mode == "CMYK"
            prefix = os.path.join(tmp, f"{name}-{page}-image")
            subprocess.run(["pdfimages", "-f", str(page + 1), "-l", str(page + 1), "-tiff" if cmyk else "-png",
                            pdf, prefix], check=True)
            images = sorted(glob.glob(prefix + "*"))
            stored = Image.open(images[0]) if len(images) == 1 else None
            if stored is None or stored.convert(tiff.mode if cmyk else "RGB").tobytes() != \
                    tiff.convert(tiff.mode if cmyk else "RGB").tobytes():
                failures.append(f"{name} page {page + 1}: pdfimages does not give the TIFF's pixels")
    return failures


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("QUILLMERE_TEST_OUT")
    if Image is None or not folder or any(shutil.which(t) is None for t in ("pdfinfo", "pdftoppm", "pdftocairo", "pdfimages")):
        print("skipped: no output folder, Pillow or poppler")
        return 77
    names = sorted(os.path.basename(p)[len("pdfconv-"):-len(".pdf")]
                   for p in glob.glob(os.path.join(folder, "pdfconv-*.pdf")))
    if not names:
        print("skipped: imaging_tests wrote no PDF")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            failures += check(folder, name, tmp)
    for failure in failures:
        print(failure)
    if not failures:
        print(f"{len(names)} PDF files agree with their TIFF files")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
