# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's layout from tests/data/layout.txt (which the C++ tests read
too, through tests/layout.h): NAME: (x, y, width, height), the size None
where the control fits its text."""
import os

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "layout.txt")


def places():
    out = {}
    with open(TABLE, encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            name, x, y, w, h = line.split()
            out[name] = (int(x), int(y), None if w == "-" else int(w), None if h == "-" else int(h))
    return out


def centre(name):
    x, y, w, h = places()[name]
    return x + w // 2, y + h // 2
