# SPDX-License-Identifier: GPL-3.0-or-later
"""The lighter desktops' colours, as their sessions have them: Xfce, MATE,
LXDE and Cinnamon, each with its real window manager and settings daemon,
the GTK theme set through the key the desktop's own appearance tool writes
(xfconf, MATE's and Cinnamon's GSettings in a key file of the session's
own, LXDE's desktop.conf). The daemon publishes the theme on the X screen
(XSETTINGS), where GTK, and the program, read it. Each says what the
window must then show."""

import os
import subprocess

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from desktop_settings import GNOME_COLOURS  # noqa: E402
from harness import Skip, wait_for  # noqa: E402

# The scheme each theme calls for (docs/colours.md lists them all).
THEME_SCHEMES = {
    "Adwaita": "default",
    "Menta": "default",
    "Adwaita-dark": "dark",
    "BlackMATE": "dark",
    "HighContrast": "high-contrast",
    "HighContrastInverse": "high-contrast-dark",
}


def published_theme(env):
    """Net/ThemeName as the screen's settings daemon publishes it, read
    from its window's property as xprop prints it; None where none is."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
    for line in tree.splitlines():
        words = line.split()
        if not words or not words[0].startswith("0x"):
            continue
        said = subprocess.run(["xprop", "-id", words[0], "_XSETTINGS_SETTINGS"], env=env, capture_output=True,
                              text=True).stdout
        if "=" not in said:
            continue
        data = bytes(int(b, 16) for b in said.split("=", 1)[1].replace(",", " ").split())
        return _theme_in(data)
    return None


def _theme_in(data):
    order = "big" if data[0] == 1 else "little"
    def number(at, size):
        return int.from_bytes(data[at:at + size], order)
    at, count = 12, number(8, 4)
    for _ in range(count):
        kind, length = data[at], number(at + 2, 2)
        name = data[at + 4:at + 4 + length]
        at += 4 + (length + 3) // 4 * 4 + 4
        if kind == 1:
            size = number(at, 4)
            value = data[at + 4:at + 4 + size]
            if name == b"Net/ThemeName":
                return value.decode()
            at += 4 + (size + 3) // 4 * 4
        else:
            at += 4 if kind == 0 else 8
    return None


class LightDesktop:
    """A desktop's window manager and settings daemon, the theme set as its
    appearance tool sets it."""
    window_manager, daemon, schemes, needs = (), (), (), ()

    def __init__(self, work, env, spawn):
        self.work, self.env, self.spawn = work, env, spawn
        self.config = os.path.join(work, "desktop-config")
        os.makedirs(self.config)
        env.update(XDG_CONFIG_HOME=self.config, XDG_CURRENT_DESKTOP=self.desktop, XDG_SESSION_TYPE="x11")
        # Whatever the session's bus starts (xfconfd, the portal) reads the
        # session's own settings.
        Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment",
            GLib.Variant("(a{ss})", ({k: env[k] for k in ("XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DISPLAY")},)),
            None, Gio.DBusCallFlags.NONE, -1, None)

    def start(self, theme):
        for program in self.needs:
            if not os.path.exists(program):
                raise Skip(f"{os.path.basename(program)} is not installed")
        self.set(theme)
        with open(os.path.join(self.work, "desktop.log"), "w") as log:
            if self.window_manager:
                self.spawn(list(self.window_manager), env=self.env, stdout=log, stderr=subprocess.STDOUT)
            self.spawn(list(self.daemon), env=self.env, stdout=log, stderr=subprocess.STDOUT)
        wait_for(lambda: self.said() == theme, f"{self.desktop}'s settings daemon to publish {theme}", 60)
        wait_for(self._window_manager_up, f"{self.desktop}'s window manager", 60)

    def _window_manager_up(self):
        return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                             capture_output=True, text=True).stdout

    def expected(self, theme):
        scheme = THEME_SCHEMES[theme]
        back, text = GNOME_COLOURS[scheme]
        return back, text, scheme.startswith("high-contrast")

    def said(self):
        return published_theme(self.env)


class GSettingsDesktop(LightDesktop):
    """MATE's and Cinnamon's appearance tools write GSettings; here in a key
    file of the session's, which the daemon watches. Fonts are smoothed in
    grey, not by subpixels: the text's check takes its darkest pixel, which
    subpixel smoothing (their default, which Qt 6.8 follows) tints."""
    path = fonts = ""

    def __init__(self, work, env, spawn):
        super().__init__(work, env, spawn)
        env["GSETTINGS_BACKEND"] = "keyfile"
        self.keyfile = os.path.join(self.config, "glib-2.0", "settings", "keyfile")
        os.makedirs(os.path.dirname(self.keyfile))

    def set(self, theme):
        with open(self.keyfile + ".new", "w") as out:
            out.write(f"[{self.path}]\ngtk-theme='{theme}'\n\n[{self.fonts}]\nantialiasing='grayscale'\n")
        os.replace(self.keyfile + ".new", self.keyfile)


class Mate(GSettingsDesktop):
    desktop, path, fonts = "MATE", "org/mate/desktop/interface", "org/mate/desktop/font-rendering"
    # In /usr/bin on Debian 12, in /usr/libexec on Debian 13.
    settings = next((p for p in ("/usr/libexec/mate-settings-daemon", "/usr/bin/mate-settings-daemon")
                     if os.path.exists(p)), "/usr/bin/mate-settings-daemon")
    window_manager, daemon = ("marco", "--no-composite"), (settings,)
    needs = ("/usr/bin/marco", settings)
    schemes = ["HighContrastInverse", "BlackMATE", "HighContrast", "Menta"]


class Cinnamon(GSettingsDesktop):
    desktop, path = "X-Cinnamon", "org/cinnamon/desktop/interface"
    fonts = "org/cinnamon/settings-daemon/plugins/xsettings"
    xsettings = "/usr/lib/x86_64-linux-gnu/cinnamon-settings-daemon/csd-xsettings"
    window_manager, daemon = ("muffin", "--replace"), (xsettings,)
    needs = ("/usr/bin/muffin", xsettings)
    schemes = ["Adwaita-dark", "HighContrast", "HighContrastInverse", "Adwaita"]


class Xfce(LightDesktop):
    """Xfce's Appearance dialog writes xfconf's xsettings channel."""
    desktop = "XFCE"
    window_manager, daemon = ("xfwm4", "--compositor=off"), ("xfsettingsd", "--no-daemon")
    needs = ("/usr/bin/xfwm4", "/usr/bin/xfsettingsd", "/usr/bin/xfconf-query")
    schemes = ["HighContrast", "HighContrastInverse", "Adwaita-dark", "Adwaita"]

    def set(self, theme):
        subprocess.run(["xfconf-query", "-c", "xsettings", "-p", "/Net/ThemeName", "-n", "-t", "string", "-s",
                        theme], env=self.env, check=True, timeout=30)


class Lxde(LightDesktop):
    """LXDE's session (lxsession) is its settings daemon, and starts its
    window manager; lxappearance rewrites its desktop.conf, which it
    watches."""
    desktop = "LXDE"
    daemon = ("lxsession", "-s", "LXDE", "-e", "LXDE", "-a")
    needs = ("/usr/bin/lxsession", "/usr/bin/openbox")
    schemes = ["HighContrastInverse", "Adwaita-dark", "HighContrast", "Adwaita"]

    def set(self, theme):
        conf = os.path.join(self.config, "lxsession", "LXDE", "desktop.conf")
        os.makedirs(os.path.dirname(conf), exist_ok=True)
        with open(conf + ".new", "w") as out:
            out.write(f"[Session]\nwindow_manager=openbox\n\n[GTK]\nsNet/ThemeName={theme}\n")
        os.replace(conf + ".new", conf)


DESKTOPS = {d.desktop: d for d in (Mate, Cinnamon, Xfce, Lxde)}
