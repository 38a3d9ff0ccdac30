# SPDX-License-Identifier: GPL-3.0-or-later
"""sway, the wlroots compositor, as the Wayland session's desktop
(wayland.py), with squeekboard where touch is asked for; told what to do
through its IPC."""

import glob
import json
import os
import shutil
import stat
import subprocess

from harness import HERE, Skip, check, wait_for
from wayland_shared import KWIN_BACKGROUND, qt_version

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


class Sway:
    """The sway steps of WaylandSession."""

    def _start_sway(self):
        """sway, the wlroots compositor, drawing its output into a window of
        a virtual X server of the test's own, as KWin does: its pointer is
        that window's, a lasting device that the tests' clicks reach
        (headless, sway has none). It will not run as root: then as
        nobody, with a runtime folder of its own, its socket linked into
        the session's. With touch, squeekboard, the on-screen keyboard
        wlroots desktops run, told the screen keyboard is on."""
        if self.touch and qt_version() < (6, 8):
            raise Skip("the program's Qt types through no text-input protocol of its own")
        w, h = self.size
        server = self._spawn([os.path.join(HERE, "..", "session", "x-server"), "Xvfb", "-screen", "0",
                              f"{w}x{h}x24", "-nolisten", "tcp", "-ac"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        number = server.stdout.readline().strip()
        check(number, "Xvfb did not start for sway")
        self.output_display = ":" + number
        own = os.path.join(self.work, "sway")
        os.makedirs(os.path.join(own, "run"), mode=0o700)
        config = os.path.join(own, "config")
        with open(config, "w") as settings:
            settings.write(f"output * resolution {w}x{h} bg {KWIN_BACKGROUND} solid_color\n"
                           "default_border normal\nfor_window [title=\"^Kelmaro$\"] floating enable\n")
        user = []
        if os.geteuid() == 0:
            if not os.stat("/").st_mode & stat.S_IXOTH:
                raise Skip("sway will not run as root, and another user cannot reach the root folder here "
                           "(a root made by mktemp, as a chroot's may be)")
            shutil.chown(os.path.join(own, "run"), "nobody")
            os.chmod(self.work, 0o711)  # for nobody to reach its folder
            user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        os.makedirs(self.shots, exist_ok=True)
        with open(os.path.join(self.shots, "sway.log"), "w") as said:
            self._spawn([*user, "env", f"DISPLAY={self.output_display}", f"XDG_RUNTIME_DIR={own}/run",
                         f"HOME={own}", "WLR_BACKENDS=x11", "WLR_RENDERER=pixman", "WLR_X11_OUTPUTS=1",
                         "sway", "-c", config], stdout=said, stderr=subprocess.STDOUT)
        made = wait_for(lambda: [n for n in glob.glob(os.path.join(own, "run", "wayland-*"))
                                 if not n.endswith(".lock")], "sway's socket (its log: sway.log)", 60)
        os.symlink(made[0], os.path.join(os.environ["XDG_RUNTIME_DIR"], self.socket))
        self.sway_ipc = wait_for(lambda: glob.glob(os.path.join(own, "run", "sway-ipc.*")), "sway's IPC")[0]
        if self.touch:
            settings = os.path.join(own, "settings", "glib-2.0", "settings")
            os.makedirs(settings)
            with open(os.path.join(settings, "keyfile"), "w") as keyfile:
                keyfile.write("[org/gnome/desktop/a11y/applications]\nscreen-keyboard-enabled=true\n")
            self._spawn(["squeekboard"], env=dict(self.env, WAYLAND_DISPLAY=self.socket, GSETTINGS_BACKEND="keyfile",
                                                  XDG_CONFIG_HOME=os.path.join(own, "settings")),
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)  # squeekboard tells its state there
            wait_for(lambda: self._has_name("sm.puri.OSK0"), "squeekboard on the session bus", 30)

    def _sway_client(self):
        """The client area's top-left, as sway places the window."""
        def find(node):
            if node.get("name") == "Kelmaro":
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = find(child)
                if found:
                    return found
            return None
        window = find(json.loads(self.sway("-t", "get_tree")))
        check(window, "no Kelmaro window in sway's tree")
        outer, inner = window["rect"], window["window_rect"]
        return outer["x"] + inner["x"], outer["y"] + inner["y"]

    def sway(self, *command):
        """A command to sway, as its own swaymsg gives it."""
        return subprocess.run(["swaymsg", "-s", self.sway_ipc, *command], check=True, capture_output=True,
                              text=True, timeout=20).stdout

    def _squeekboard(self):
        """squeekboard, as it tells itself, where it draws itself (as _maliit)."""
        (up,) = self._call("sm.puri.OSK0", "/sm/puri/OSK0", "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", ("sm.puri.OSK0", "Visible")))
        return self._keyboard_at_bottom(up)

    def _squeekboard_key(self, label):
        """Where squeekboard's number pad has a digit: four rows of five
        keys, ( 1 2 3 ) / # 4 5 6 + / * 7 8 9 - / then 0 second."""
        up, (_, top, w, h) = self._squeekboard()
        places = {str(d): (1 + (d - 1) % 3, (d - 1) // 3) for d in range(1, 10)} | {"0": (1, 3)}
        if not up or label not in places:
            return None
        column, row = places[label]
        return (column * w / 5, top + row * h / 4, w / 5, h / 4)
