# SPDX-License-Identifier: GPL-3.0-or-later
"""The ways a child may type an answer, from tests/data/answer-forms.txt,
its one reader (the build writes what it reads out for the C++ tests, and
the fuzzer's starting inputs come from it), made for one quotient: (name,
typed, good) each."""
import os
import re

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "answer-forms.txt")


def made(form, quotient):
    """The form with its placeholders and escapes replaced; anything else in
    braces or after a backslash is a fault in the table (ValueError)."""
    def digits(zero):
        return "".join(chr(zero + int(d)) for d in str(quotient))

    placeholders = {"q": str(quotient), "q+1": str(quotient + 1),
                    "fullwidth": digits(0xFF10), "arabic-indic": digits(0x0660)}
    out, i = [], 0
    while i < len(form):
        if form[i] == "{":
            end = form.find("}", i)
            if end < 0 or form[i + 1:end] not in placeholders:
                raise ValueError(f"answer-forms.txt: unknown or unclosed placeholder in {form!r}")
            out.append(placeholders[form[i + 1:end]])
            i = end
        elif form[i] == "\\":
            kind = form[i + 1:i + 2]
            if kind in ("s", "t"):
                out.append(" " if kind == "s" else "\t")
                i += 1
            elif kind == "u" and re.fullmatch(r"[0-9A-Fa-f]{4}", form[i + 2:i + 6]):
                out.append(chr(int(form[i + 2:i + 6], 16)))
                i += 5
            else:
                raise ValueError(f"answer-forms.txt: a backslash with no known escape in {form!r}")
        else:
            out.append(form[i])
        i += 1
    return "".join(out)


def rows(table=TABLE):
    """The table's lines as they are written: (name, form, good) each."""
    out = []
    with open(table, encoding="utf-8") as lines:
        for line in lines.read().split("\n"):
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3 or fields[2] not in ("good", "wrong"):
                raise ValueError(f"answer-forms.txt: not a name, a form and good or wrong: {line!r}")
            out.append((fields[0], fields[1], fields[2] == "good"))
    return out


def forms(quotient, table=TABLE):
    return [(name, made(form, quotient), good) for name, form, good in rows(table)]


def typable(quotient):
    """Those a keyboard types as they are: printable ASCII, spaces included."""
    return [f for f in forms(quotient) if all(" " <= c <= "~" for c in f[1])]
