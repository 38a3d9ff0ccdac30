# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's layout from tests/data/layout.txt, its one reader (the
build writes what it reads out for the C++ tests, the Windows tests ask it
from the shell): NAME: (x, y, width, height), the size None where the
control fits its text."""
import os

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "layout.txt")


def places(table=TABLE):
    out = {}
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            # x and y are numbers; width and height both numbers or both "-".
            if len(fields) != 5 or (fields[3] == "-") != (fields[4] == "-"):
                raise ValueError(f"layout.txt: not a name, x, y, width and height: {line!r}")
            name, x, y, w, h = fields
            out[name] = (int(x), int(y), None if w == "-" else int(w), None if h == "-" else int(h))
    return out


def centre(name):
    x, y, w, h = places()[name]
    return x + w // 2, y + h // 2


if __name__ == "__main__":
    # layout.py NAME: "x y width height" for the shell tests ("-" for a size
    # that fits the text); fails for a control the table does not name.
    import sys
    found = places().get(sys.argv[1])
    if found is None:
        sys.exit(f"layout.txt names no {sys.argv[1]}")
    print(" ".join("-" if v is None else str(v) for v in found))
