# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Wayland sessions share apart from the session itself: the
desktops' backgrounds, the program's Qt version, and the pictures' helpers
(wayland.py)."""

import os
import subprocess

from harness import Failure


BACKGROUND = "#202020"


KWIN_BACKGROUND = "#000000"  # KWin's desktop, with no Plasma shell drawing on it


X11_SOCKETS = "/tmp/.X11-unix"


def qt_version():
    """The version of the Qt the program runs with, as Debian installed it."""
    said = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6gui6"], capture_output=True,
                          text=True).stdout
    return tuple(int(part) for part in said.split("+")[0].split("-")[0].split(".")[:2])


def window_box(path, background=BACKGROUND):
    """Where the window is in a screenshot: the box of what is not the
    background, (width, height, left, top)."""
    trimmed = subprocess.run(["convert", path, "-bordercolor", background, "-border", "1", "-trim",
                              "-format", "%w %h %X %Y", "info:"], capture_output=True, text=True, check=True)
    w, h, x, y = trimmed.stdout.split()
    return int(w), int(h), int(x) - 1, int(y) - 1


def crop(path, box, out):
    w, h, x, y = box
    subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", out], check=True)
    return out


def differing_pixels(a, b, fuzz="0%"):
    """How many pixels differ; every one where the sizes differ (a window
    shot as it was being resized, say)."""
    (wa, ha), (wb, hb) = image_size(a), image_size(b)
    if (wa, ha) != (wb, hb):
        return max(wa * ha, wb * hb)
    result = subprocess.run(["compare", "-fuzz", fuzz, "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True)
    return int(float(result.stderr.split()[0]))


def image_size(path):
    said = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    w, h = said.stdout.split()
    return int(w), int(h)


def undoubled_pixels(path):
    """How many pixels differ from a pixel-doubled copy of the image at
    half its size: none where the image was doubled, many along every edge
    where it was drawn at its size."""
    doubled = os.path.splitext(path)[0] + "-doubled.png"
    subprocess.run(["convert", path, "-sample", "50%", "-sample", "200%", doubled], check=True)
    return differing_pixels(path, doubled)


# The score's captions, in the client area: drawn the same from the start on.
STILL_PART = (100, 265, 190, 170)


def client_inset(w, h, scale=1):
    """Where the client area begins within a framed window w x h, its frame
    as wide on the left as on the right and at the bottom."""
    side = (w - 800 * scale) // 2
    return side, h - 500 * scale - side


def find_client(desktop, window, scale, part=(0, 0, 800, 500)):
    """The client area's top-left on the desktop, in logical pixels: where
    the client area of the framed window's picture, or PART of it (x, y, w,
    h in the client area), stands in the desktop's (the frame's outer edge
    may be see-through)."""
    from PIL import Image
    whole, framed = Image.open(desktop).convert("RGB"), Image.open(window).convert("RGB")
    side, top = client_inset(*framed.size, scale)
    px, py, pw, ph = (v * scale for v in part)
    client = framed.crop((side + px, top + py, side + px + pw, top + py + ph))
    middle = client.height // 2
    row, pixels = client.crop((0, middle, client.width, middle + 1)).tobytes(), client.tobytes()
    for y in range(whole.height - client.height + 1):
        line = whole.crop((0, y + middle, whole.width, y + middle + 1)).tobytes()
        at = line.find(row)
        while at >= 0:
            x = at // 3
            if at % 3 == 0 and whole.crop((x, y, x + client.width, y + client.height)).tobytes() == pixels:
                return ((x - px) // scale, (y - py) // scale)
            at = line.find(row, at + 1)
    raise Failure("the window's picture is nowhere on the desktop")
