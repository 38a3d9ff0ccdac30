#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns a PNG into C++ source holding its pixels as 32-bit 0xAARRGGBB
values (QImage::Format_ARGB32, not premultiplied), so the program shows the
picture without starting an image decoder. Decoded by Pillow.

    png-to-argb.py PNG OUTPUT.cpp NAME
"""

import sys

from PIL import Image


def main():
    source, output, name = sys.argv[1:4]
    with Image.open(source) as picture:
        rgba = picture.convert("RGBA")
    width, height = rgba.size
    data = rgba.tobytes()
    pixels = [f"0x{a:02x}{r:02x}{g:02x}{b:02x}u"
              for r, g, b, a in zip(data[0::4], data[1::4], data[2::4], data[3::4])]
    lines = [", ".join(pixels[i:i + 8]) for i in range(0, len(pixels), 8)]
    with open(output, "w") as f:
        f.write(f"// Generated from {source.rsplit('/', 1)[-1]} by png-to-argb.py: do not edit.\n")
        f.write('#include "embedded_image.h"\n\n')
        f.write(f"extern const EmbeddedImage {name};\n")
        f.write(f"static const unsigned int {name}_pixels[] = {{\n    " + ",\n    ".join(lines) + "};\n")
        f.write(f"const EmbeddedImage {name}{{{width}, {height}, {name}_pixels}};\n")


if __name__ == "__main__":
    main()
