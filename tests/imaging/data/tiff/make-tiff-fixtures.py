#!/usr/bin/python3
"""Makes the TIFF files that the PDF converter's tests convert, with Pillow
and libtiff's command-line tools (Debian's python3-pil and libtiff-tools),
so that the pictures come from programs other than ours. Run it in this
folder; the files are small and kept in the repository.

Each picture is 37 x 23 pixels (48 x 32 where tiles must fit it exactly):
colour bands, a diagonal and a corner mark, so that a turned, mirrored or
shifted picture shows."""
import os
import subprocess

from PIL import Image, ImageCms, ImageDraw

W, H = 37, 23


def picture(width=W, height=H):
    image = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(image)
    colours = [(220, 30, 40), (30, 160, 60), (40, 60, 200), (250, 200, 20), (120, 40, 150)]
    for i, colour in enumerate(colours):
        draw.rectangle([i * width // 5, 0, (i + 1) * width // 5 - 1, height // 3], fill=colour)
    for x in range(width):
        for y in range(height // 3 + 1, height):
            image.putpixel((x, y), ((x * 7) % 256, (y * 11) % 256, ((x + y) * 5) % 256))
    draw.line([0, height - 1, width - 1, height // 3 + 1], fill=(0, 0, 0))
    draw.rectangle([0, 0, 3, 3], fill=(0, 0, 0))
    return image


def bilevel(width=W, height=H):
    return picture(width, height).convert("L").point(lambda v: 255 if v > 110 else 0).convert("1")


def tiffcp(args, source, target):
    subprocess.run(["tiffcp"] + args + [source, target], check=True)


def tiffset(tag, value, path):
    subprocess.run(["tiffset", "-s", str(tag)] + str(value).split() + [path], check=True)


def main():
    rgb = picture()
    rgb.save("rgb-lzw.tif", compression="tiff_lzw", dpi=(72, 72))
    rgb.save("rgb-plain.tif", dpi=(150, 150))
    rgb.convert("L").save("grey-deflate.tif", compression="tiff_adobe_deflate", dpi=(100, 100))
    rgb.convert("P", palette=Image.ADAPTIVE, colors=200).save("palette-8.tif", compression="packbits")
    rgb.convert("CMYK").save("cmyk.tif", compression="tiff_lzw")
    rgba = rgb.convert("RGBA")
    rgba.putalpha(Image.linear_gradient("L").resize((W, H)))
    rgba.save("rgba.tif", compression="tiff_lzw")
    # Pillow writes bilevel pictures min-is-black; a fax is min-is-white: the
    # same picture with its bits inverted and the photometric tag set so
    bilevel().save("bilevel-g4-minisblack.tif", compression="group4", dpi=(200, 200))
    Image.eval(bilevel().convert("L"), lambda v: 255 - v).convert("1").save("bilevel-plain.tif")
    tiffset(262, 0, "bilevel-plain.tif")
    tiffcp(["-c", "g4"], "bilevel-plain.tif", "bilevel-g4.tif")
    # tiles with edges on the right and at the bottom, and tiles that fit
    tiffcp(["-t", "-w", "16", "-l", "16"], "rgb-plain.tif", "tiled-rgb.tif")
    tiffcp(["-t", "-w", "16", "-l", "16", "-c", "g4"], "bilevel-g4.tif", "tiled-g4-edges.tif")
    Image.eval(bilevel(48, 32).convert("L"), lambda v: 255 - v).convert("1").save("bilevel-48.tif")
    tiffset(262, 0, "bilevel-48.tif")
    tiffcp(["-t", "-w", "16", "-l", "16", "-c", "g4"], "bilevel-48.tif", "tiled-g4.tif")
    os.remove("bilevel-48.tif")
    tiffcp(["-t", "-w", "16", "-l", "16"], "cmyk.tif", "tiled-cmyk.tif")
    tiffcp(["-p", "separate"], "rgb-plain.tif", "planar-rgb.tif")
    tiffcp(["-p", "separate", "-t", "-w", "16", "-l", "16"], "rgb-plain.tif", "tiled-planar-rgb.tif")
    tiffcp(["-c", "jpeg:90", "-r", "16"], "rgb-plain.tif", "ycbcr-jpeg.tif")
    # orientations: a turned picture, tiled and in strips
    tiffcp([], "rgb-plain.tif", "orientation-6.tif")
    tiffset(274, 6, "orientation-6.tif")
    tiffcp(["-t", "-w", "16", "-l", "16"], "rgb-plain.tif", "tiled-orientation-6.tif")
    tiffset(274, 6, "tiled-orientation-6.tif")
    tiffcp(["-t", "-w", "16", "-l", "16"], "rgb-plain.tif", "tiled-orientation-3.tif")
    tiffset(274, 3, "tiled-orientation-3.tif")
    # CIE L*a*b*
    lab = ImageCms.applyTransform(rgb, ImageCms.buildTransform(ImageCms.createProfile("sRGB"),
                                                              ImageCms.createProfile("LAB"), "RGB", "LAB"))
    lab.info.pop("icc_profile", None)
    lab.save("lab.tif")
    # an ICC profile, and calibrated grey and RGB
    srgb = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    rgb.save("icc-rgb.tif", icc_profile=srgb)
    rgb.convert("L").save("calgrey.tif")
    tiffset(318, "0.3127 0.3290", "calgrey.tif")
    tiffcp([], "rgb-plain.tif", "calrgb.tif")
    tiffset(318, "0.3127 0.3290", "calrgb.tif")
    tiffset(319, "0.64 0.33 0.30 0.60 0.15 0.06", "calrgb.tif")
    # two pages
    subprocess.run(["tiffcp", "rgb-lzw.tif", "grey-deflate.tif", "two-pages.tif"], check=True)
    os.remove("rgb-plain.tif")
    os.remove("bilevel-plain.tif")


if __name__ == "__main__":
    main()
