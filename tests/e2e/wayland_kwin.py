# SPDX-License-Identifier: GPL-3.0-or-later
"""KWin drawing its output into a window of a virtual X server of the
test's own, as the Wayland session's desktop (wayland.py), with Plasma's
virtual keyboard where touch is asked for."""

import json
import os
import shutil
import subprocess

from harness import HERE, Skip, check
from wayland_shared import qt_version

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


class KWin:
    """The KWin steps of WaylandSession."""

    def _start_kwin(self):
        """KWin, Plasma's compositor, drawing its output into a window of a
        virtual X server of the test's own, that output's size in device
        pixels: headless, it draws without OpenGL here and then takes no
        screenshots. It carries file capabilities that a container may not
        grant: it runs from a copy without them (named as KWin, which
        finds its parts by its name)."""
        w, h = self.size
        server = self._spawn([os.path.join(HERE, "..", "session", "x-server"), "Xvfb", "-screen", "0",
                              f"{w * self.scale}x{h * self.scale}x24", "-nolisten", "tcp"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        number = server.stdout.readline().strip()
        check(number, "Xvfb did not start for KWin")
        self.output_display = ":" + number
        kwin = os.path.join(self.work, "kwin", "kwin_wayland")
        os.makedirs(os.path.dirname(kwin))
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", kwin)
        # Settings of its own, with no animations: a window fading in would
        # be photographed half drawn.
        config = os.path.join(self.work, "kwin-config")
        os.makedirs(config)
        with open(os.path.join(config, "kdeglobals"), "w") as settings:
            settings.write("[KDE]\nAnimationDurationFactor=0\n")
        # KWin 6 takes its output's scale from the desktop's display
        # settings, not from --scale (which KWin 5 takes): written as the
        # display settings of Plasma 6 would have it.
        output = {"connectorName": "X11-0", "mode": {"width": w * self.scale, "height": h * self.scale,
                                                      "refreshRate": 60000},
                  "scale": self.scale, "transform": "Normal"}
        setup = {"lidClosed": False, "outputs": [{"enabled": True, "outputIndex": 0, "position": {"x": 0, "y": 0},
                                                  "priority": 0}]}
        with open(os.path.join(config, "kwinoutputconfig.json"), "w") as displays:
            json.dump([{"name": "outputs", "data": [output]}, {"name": "setups", "data": [setup]}], displays)
        keyboard, shown = [], {}
        if self.touch:
            # Plasma's virtual keyboard, which KWin shows for a text box
            # reached by touch: a finger through KWin's fake input (its
            # output's window has no touch device), which KWin grants
            # only to clients its permission checks know.
            if qt_version() < (6, 8):
                raise Skip("the program's Qt types through no text-input protocol of its own, so it asks for "
                           "no on-screen keyboard")
            self.finger = os.path.join(os.path.dirname(self.kelmaro), "kwin-touch")
            if not os.access(self.finger, os.X_OK):
                raise Skip("no kwin-touch (plasma-wayland-protocols was missing when the tests were built)")
            keyboard, shown = ["--inputmethod", shutil.which("maliit-keyboard") or "/usr/bin/maliit-keyboard"], \
                {"KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1"}
            self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)  # KWin tells its keyboard there
        self._spawn([kwin, "--x11-display", self.output_display, "--width", str(w), "--height", str(h),
                     "--scale", str(self.scale), "--socket", self.socket, *keyboard],
                    env=dict(self.env, DISPLAY=self.output_display, XDG_CONFIG_HOME=config, **shown),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _maliit(self):
        """KWin's virtual keyboard, as KWin tells it, where it draws it: the
        bottom of the screen from the first row that is not the desktop's."""
        (up,) = self._call("org.kde.KWin", "/VirtualKeyboard", "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", ("org.kde.kwin.VirtualKeyboard", "visible")))
        return self._keyboard_at_bottom(up)

    def _maliit_key(self, label):
        """Where maliit-keyboard's number pad has a digit: four rows of four
        keys, 1 2 3 / 4 5 6 / 7 8 9 / . 0 . at the left."""
        up, (_, top, w, h) = self._maliit()
        places = {str(d): ((d - 1) % 3, (d - 1) // 3) for d in range(1, 10)} | {"0": (1, 3)}
        if not up or label not in places:
            return None
        column, row = places[label]
        return (column * w / 4, top + row * h / 4, w / 4, h / 4)
