#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns an 8-bit RGBA PNG into C++ source holding its pixels as 32-bit
0xAARRGGBB values (QImage::Format_ARGB32, not premultiplied), so the
program shows the picture without starting an image decoder.

    png-to-argb.py PNG OUTPUT.cpp NAME
"""

import struct
import sys
import zlib


def decode(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit("only 8-bit RGBA, non-interlaced PNGs are supported")
    raw, stride = zlib.decompress(idat), width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(row)
        previous = row
    return width, height, rows


def main():
    source, output, name = sys.argv[1:4]
    with open(source, "rb") as f:
        width, height, rows = decode(f.read())
    pixels = [f"0x{a:02x}{r:02x}{g:02x}{b:02x}u" for row in rows
              for r, g, b, a in zip(row[0::4], row[1::4], row[2::4], row[3::4])]
    lines = [", ".join(pixels[i:i + 8]) for i in range(0, len(pixels), 8)]
    with open(output, "w") as f:
        f.write(f"// Generated from {source.rsplit('/', 1)[-1]} by png-to-argb.py: do not edit.\n")
        f.write('#include "embedded_image.h"\n\n')
        f.write(f"extern const EmbeddedImage {name};\n")
        f.write(f"static const unsigned int {name}_pixels[] = {{\n    " + ",\n    ".join(lines) + "};\n")
        f.write(f"const EmbeddedImage {name}{{{width}, {height}, {name}_pixels}};\n")


if __name__ == "__main__":
    main()
