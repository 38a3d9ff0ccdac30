# SPDX-License-Identifier: GPL-3.0-or-later
"""onboard, the on-screen keyboard of Xfce, MATE and LXDE on X11, as a
session with it set to come up by itself runs it: it watches the
accessibility bus for an editable text taking the focus and shows itself.
Its keys are drawn, not listed on the bus: they are found by their place
in its Phone layout, whose top row holds ten keys from edge to edge
(letters, or the digits 1 to 0 on its numbers layer), and whose bottom
row begins with the key to that layer."""

import os
import subprocess

import pyatspi

from harness import Skip, wait_for


class Onboard:
    def __init__(self, s):
        if not os.path.exists("/usr/bin/onboard"):
            raise Skip("onboard is not installed")
        self.s = s
        keyfile = os.path.join(s.env["XDG_CONFIG_HOME"], "glib-2.0", "settings", "keyfile")
        os.makedirs(os.path.dirname(keyfile), exist_ok=True)
        with open(keyfile, "a") as out:
            # Coming up by itself needs the desktop's accessibility on, which
            # onboard's settings turn on when auto-show is chosen there.
            out.write("\n[org/onboard]\nlayout='Phone'\n\n[org/onboard/auto-show]\nenabled=true\n"
                      "\n[org/gnome/desktop/interface]\ntoolkit-accessibility=true\n")
        env = dict(s.env, GSETTINGS_BACKEND="keyfile")
        with open(os.path.join(s.work, "onboard.log"), "w") as log:
            s._spawn(["onboard"], env=env, stdout=log, stderr=subprocess.STDOUT)
        wait_for(self._on_bus, "onboard on the accessibility bus", 60)

    def _on_bus(self):
        return any(app is not None and app.name == "onboard" for app in pyatspi.Registry.getDesktop(0))

    def shown(self):
        """onboard's window on the screen, (x, y, w, h), or None."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "onboard"], env=self.s.env,
                               capture_output=True, text=True).stdout.split()
        for window in found:
            said = self.s.x("xdotool", "getwindowgeometry", "--shell", window)
            g = dict(line.split("=", 1) for line in said.split())
            if int(g["WIDTH"]) > 100 and int(g["HEIGHT"]) > 50:
                return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
        return None

    def press(self, fx, fy):
        """A press at a fraction of its window's width and height."""
        x, y, w, h = self.shown()
        self.s.x("xdotool", "mousemove", "--sync", str(int(x + fx * w)), str(int(y + fy * h)), "click", "1")

    def digits(self, text):
        """The numbers layer, then each digit of TEXT on its top row."""
        self.press(0.09, 0.87)
        for digit in text:
            column = (int(digit) + 9) % 10  # 1 ... 9, then 0
            self.press((column + 0.5) / 10, 0.13)
