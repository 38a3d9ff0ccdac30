# SPDX-License-Identifier: GPL-3.0-or-later
"""Headless weston as the Wayland session's desktop (wayland.py): its
pixels match Xvfb's."""

import os
import subprocess

from wayland_shared import BACKGROUND


class Weston:
    """The weston steps of WaylandSession."""

    def _start_weston(self):
        ini = os.path.join(self.work, "weston.ini")
        with open(ini, "w") as conf:
            conf.write(f"[shell]\npanel-position=none\nbackground-color=0xff{BACKGROUND[1:]}\n")
        w, h = self.size
        self._spawn(["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={w}", f"--height={h}",
                     f"--scale={self.scale}", "--socket=" + self.socket, "--shell=desktop-shell.so",
                     "--config=" + ini, "--debug", "--idle-time=0"],
                    env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
