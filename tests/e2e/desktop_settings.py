# SPDX-License-Identifier: GPL-3.0-or-later
"""GNOME's colour settings, as a GNOME session has them: the desktop's
settings in GSettings (here in a key file of the session's own), read by
the desktop's settings portal (Debian's xdg-desktop-portal with its GNOME
backend), which the session's bus starts on demand. The program asks the
portal, as it does on a desktop."""

import os
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from harness import Skip, wait_for  # noqa: E402

# A scheme: GNOME's dark style and its high-contrast switch.
SCHEMES = {
    "default": ("default", False),
    "dark": ("prefer-dark", False),
    "high-contrast": ("default", True),
    "high-contrast-dark": ("prefer-dark", True),
}
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"


class GnomeSettings:
    def __init__(self, work, env):
        self.config = os.path.join(work, "settings-config")
        self.keyfile = os.path.join(self.config, "glib-2.0", "settings", "keyfile")
        os.makedirs(os.path.dirname(self.keyfile))
        self.env = env
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def start(self, scheme):
        """The settings set, then the portal started with them, as it runs
        in a session before any program asks."""
        if not os.path.exists("/usr/libexec/xdg-desktop-portal-gnome"):
            raise Skip("no GNOME settings portal (xdg-desktop-portal-gnome)")
        self.set(scheme)
        environment = {"GSETTINGS_BACKEND": "keyfile", "XDG_CONFIG_HOME": self.config,
                       "XDG_CURRENT_DESKTOP": "GNOME", "DISPLAY": self.env["DISPLAY"]}
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "UpdateActivationEnvironment", GLib.Variant("(a{ss})", (environment,)),
                           None, Gio.DBusCallFlags.NONE, -1, None)
        wait_for(lambda: self.said() == SCHEMES[scheme], f"the settings portal to say {scheme}", 60)

    def set(self, scheme):
        """Switched as GNOME's settings switch it: the stored settings change
        and the portal tells every program. Written whole, then renamed."""
        colour, high = SCHEMES[scheme]
        text = (f"[org/gnome/desktop/interface]\ncolor-scheme='{colour}'\n"
                f"[org/gnome/desktop/a11y/interface]\nhigh-contrast={'true' if high else 'false'}\n")
        with open(self.keyfile + ".new", "w") as out:
            out.write(text)
        os.replace(self.keyfile + ".new", self.keyfile)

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
