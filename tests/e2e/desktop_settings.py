# SPDX-License-Identifier: GPL-3.0-or-later
"""The desktops' colour settings, as their sessions have them. GNOME's: in
GSettings (here in a key file of the session's own), read by the desktop's
settings portal (Debian's xdg-desktop-portal with its GNOME backend), which
the session's bus starts on demand. Plasma's: its colour scheme in
kdeglobals, as Plasma writes it when a scheme is chosen (the scheme's file,
whole). Each says what the window must then show."""

import os
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from harness import Skip, wait_for  # noqa: E402

# A scheme: GNOME's dark style and its high-contrast switch.
GNOME_SCHEMES = {
    "default": ("default", False),
    "dark": ("prefer-dark", False),
    "high-contrast": ("default", True),
    "high-contrast-dark": ("prefer-dark", True),
}
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"


# The window's background and text in each of GNOME's schemes: what a GTK 3
# program beside the window shows (Adwaita's dark, GTK 3's HighContrast,
# measured with GTK 3.24); high contrast with the dark style, white on
# black. The default is Qt's own.
GNOME_COLOURS = {
    "default": ((0xef, 0xef, 0xef), (0, 0, 0)),
    "dark": ((0x35, 0x35, 0x35), (0xee, 0xee, 0xec)),
    "high-contrast": ((0xfd, 0xfd, 0xfc), (0x27, 0x2c, 0x2e)),
    "high-contrast-dark": ((0, 0, 0), (0xff, 0xff, 0xff)),
}
COLOUR_SCHEMES = "/usr/share/color-schemes"


def settings_for(desktop, work, env, spawn):
    """The settings of the desktop named; SPAWN starts a desktop's own
    programs for the session."""
    from light_desktops import DESKTOPS
    if desktop in DESKTOPS:
        return DESKTOPS[desktop](work, env, spawn)
    return PlasmaSettings(work, env) if desktop == "KDE" else GnomeSettings(work, env)


class GnomeSettings:
    schemes = list(GNOME_COLOURS)

    def __init__(self, work, env, keyfile=None, base=""):
        """In a key file of its own, or in KEYFILE (GNOME Shell's own, of the
        Wayland sessions), after the settings BASE it already holds."""
        self.keyfile = keyfile or os.path.join(work, "settings-config", "glib-2.0", "settings", "keyfile")
        self.config = os.path.dirname(os.path.dirname(os.path.dirname(self.keyfile)))
        os.makedirs(os.path.dirname(self.keyfile), exist_ok=True)
        self.env, self.base = env, base
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def start(self, scheme):
        """The settings set, then the portal started with them, as it runs
        in a session before any program asks."""
        self.set(scheme)
        self.tell_bus()
        wait_for(lambda: self.said() == GNOME_SCHEMES[scheme], f"the settings portal to say {scheme}", 60)

    def tell_bus(self):
        """Where the settings are, for what the session's bus starts from
        now on (as GNOME's session tells it before the shell starts, which
        may start the portal itself)."""
        if not os.path.exists("/usr/libexec/xdg-desktop-portal-gnome"):
            raise Skip("no GNOME settings portal (xdg-desktop-portal-gnome)")
        environment = {"GSETTINGS_BACKEND": "keyfile", "XDG_CONFIG_HOME": self.config,
                       "XDG_CURRENT_DESKTOP": "GNOME"}
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            if name in self.env:
                environment[name] = self.env[name]
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "UpdateActivationEnvironment", GLib.Variant("(a{ss})", (environment,)),
                           None, Gio.DBusCallFlags.NONE, -1, None)

    def set(self, scheme):
        """Switched as GNOME's settings switch it: the stored settings change
        and the portal tells every program. Written whole, then renamed."""
        colour, high = GNOME_SCHEMES[scheme]
        text = self.base + (f"[org/gnome/desktop/interface]\ncolor-scheme='{colour}'\n"
                f"[org/gnome/desktop/a11y/interface]\nhigh-contrast={'true' if high else 'false'}\n")
        with open(self.keyfile + ".new", "w") as out:
            out.write(text)
        os.replace(self.keyfile + ".new", self.keyfile)

    def expected(self, scheme):
        """(background, text, outlined) of the window in a scheme."""
        back, text = GNOME_COLOURS[scheme]
        return back, text, scheme.startswith("high-contrast")

    def dark(self, scheme):
        return GNOME_SCHEMES[scheme][0] == "prefer-dark"

    def said(self):
        """(color-scheme, high-contrast) as the portal reads them."""
        try:
            colour = self._read("org.gnome.desktop.interface", "color-scheme")
            high = self._read("org.gnome.desktop.a11y.interface", "high-contrast")
        except GLib.Error:
            time.sleep(0.2)
            return None
        return colour, high

    def _read(self, space, key):
        answer = self.bus.call_sync(PORTAL, PORTAL_PATH, "org.freedesktop.portal.Settings", "Read",
                                    GLib.Variant("(ss)", (space, key)), None, Gio.DBusCallFlags.NONE,
                                    20000, None)
        value = answer.unpack()[0]
        # A variant in a variant, by the portal's first version of Read.
        return value.unpack() if isinstance(value, GLib.Variant) else value


class PlasmaSettings:
    """Plasma's own schemes, from Debian's Breeze (kde-style-breeze)."""
    schemes = ["BreezeDark", "BreezeLight", "BreezeClassic"]

    def __init__(self, work, env):
        self.config = os.path.join(work, "kde-config")
        os.makedirs(self.config)
        self.kdeglobals = os.path.join(self.config, "kdeglobals")
        # The user's own folder alone: nothing of the machine's.
        env.update(XDG_CONFIG_HOME=self.config, XDG_CONFIG_DIRS=os.path.join(work, "no-system-config"))

    def start(self, scheme):
        if not os.path.exists(os.path.join(COLOUR_SCHEMES, scheme + ".colors")):
            raise Skip(f"no {scheme} colour scheme (kde-style-breeze)")
        self.set(scheme)

    def set(self, scheme):
        with open(os.path.join(COLOUR_SCHEMES, scheme + ".colors")) as colours:
            text = colours.read()
        with open(self.kdeglobals + ".new", "w") as out:
            out.write("[General]\nColorScheme=" + scheme + "\n\n" + text)
        os.replace(self.kdeglobals + ".new", self.kdeglobals)

    def expected(self, scheme):
        colours, group = {}, None
        with open(os.path.join(COLOUR_SCHEMES, scheme + ".colors")) as text:
            for line in text:
                line = line.strip()
                if line.startswith("["):
                    group = line[1:-1]
                elif "=" in line:
                    key, value = line.split("=", 1)
                    colours[f"{group}/{key}"] = value
        def rgb(key):
            return tuple(int(v) for v in colours[key].split(",")[:3])
        return rgb("Colors:Window/BackgroundNormal"), rgb("Colors:Window/ForegroundNormal"), False
