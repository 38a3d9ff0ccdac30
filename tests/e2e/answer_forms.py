# SPDX-License-Identifier: GPL-3.0-or-later
"""The ways a child may type an answer, from tests/data/answer-forms.txt
(which the C++ tests read too, through tests/answer_forms.h), made for one
quotient: (name, typed, good) each."""
import os
import re

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "answer-forms.txt")


def made(form, quotient):
    def digits(zero):
        return "".join(chr(zero + int(d)) for d in str(quotient))

    placeholders = {"q": str(quotient), "q+1": str(quotient + 1),
                    "fullwidth": digits(0xFF10), "arabic-indic": digits(0x0660)}
    escapes = {"s": " ", "t": "\t"}
    pattern = r"\{([^}]*)\}|\\(u[0-9A-Fa-f]{4}|[st])"
    return re.sub(pattern, lambda m: placeholders[m[1]] if m[1] is not None
                  else chr(int(m[2][1:], 16)) if m[2].startswith("u") else escapes[m[2]], form)


def forms(quotient):
    out = []
    with open(TABLE, encoding="utf-8") as table:
        for line in table.read().split("\n"):
            if not line or line.startswith("#"):
                continue
            name, form, verdict = line.split("\t")
            out.append((name, made(form, quotient), verdict == "good"))
    return out


def typable(quotient):
    """Those a keyboard types as they are: printable ASCII, spaces included."""
    return [f for f in forms(quotient) if all(" " <= c <= "~" for c in f[1])]
