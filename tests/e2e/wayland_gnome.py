# SPDX-License-Identifier: GPL-3.0-or-later
"""GNOME Shell headless, mutter inside, as the Wayland session's desktop
(wayland.py): started with the test's own extension, which reads the stage
and the magnifier, and driven through mutter's remote desktop: keys, the
pointer by steps, and touch on a screen stream."""

import glob
import json
import os
import subprocess
import time

from harness import Failure, Skip, check, wait_for
from wayland_shared import X11_SOCKETS

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402


class GnomeShell:
    """The GNOME steps of WaylandSession."""

    def _wait_for_app_grid(self):
        """Until GNOME Shell has laid out its application grid, some 20 s
        after it starts: one more object named as the program, its icon
        (at most 45 s: on a machine that was slower to show the window the
        grid may be there already). Laying it out the shell is busy (a click
        sent then has been seen lost), and makes and drops objects, which
        Orca 48 takes for dead; it keeps the dead by the hash of their
        Python wrappers, which new wrappers reuse, and then ignores what
        comes after with the same hash: seen, the answer box, in half the
        walks. The test and Orca start after."""
        def named():
            """(how many objects the shell names so,), or None while it cannot tell."""
            try:
                shell = next(a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "gnome-shell")
                return (len(pyatspi.utils.findAllDescendants(shell, lambda o: o is not None and o.name == "Kelmaro")),)
            except (StopIteration, GLib.Error):  # not on the bus yet, or an object went as it was read
                return None
        (before,) = wait_for(named, "GNOME Shell on the accessibility bus", 30)
        try:
            wait_for(lambda: (named() or (0,))[0] > before, "GNOME Shell's application grid", 45)
        except Failure:
            pass
        time.sleep(2)  # and has done with it

    def _out_of_overview(self):
        """GNOME Shell opens on the overview, which takes the keys until
        Escape, and gives the window the keyboard as it closes; the first
        key sent may be lost, even once the start button has the focus.
        Escape until it has (Escape in the window does nothing), then a Tab
        to the answer box and one round to the start button (the check
        button is disabled), which prove the keys arrive."""
        focus = self.focused()
        if focus == "Edit1":
            self.key("Tab")
            time.sleep(0.5)
            return self.focused() == "Button1"
        self.key("Tab" if focus == "Button1" else "Escape")
        time.sleep(0.5)
        return False

    def _start_gnome(self):
        # GNOME Shell (mutter inside) as a GNOME session runs it; it asks the
        # system bus for the login manager: one of the session's own.
        system_bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address",
                                  "--address=unix:path=" + os.path.join(self.work, "system_bus")],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = system_bus.stdout.readline().strip()
        check(self.env["DBUS_SYSTEM_BUS_ADDRESS"], "the system bus did not start")
        # The program's desktop entry, as installed: the shell names the
        # window by it.
        applications = os.path.join(self.work, "data", "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "hu.kelmaro.Kelmaro.desktop"), "w") as entry:
            entry.write(f"[Desktop Entry]\nType=Application\nName=Kelmaro\nExec={self.kelmaro}\n")
        self.env["XDG_DATA_DIRS"] = os.path.join(self.work, "data") + ":/usr/local/share:/usr/share"
        w, h = self.size
        # The virtual monitor's size is in device pixels. With XWayland and
        # DISPLAY set, as in a GNOME session: a program that took DISPLAY
        # for its window system would show there, half its size at 200 %;
        # and Orca opens the X display at start.
        # GNOME Shell 48 makes its X display's socket there, but not the
        # folder, as an X server does; tests run side by side may make it
        # at the same moment.
        if not os.path.isdir(X11_SOCKETS):
            os.makedirs(X11_SOCKETS, exist_ok=True)
            os.chmod(X11_SOCKETS, 0o1777)
        if self.touch:
            # The screen stream that touch goes to is a PipeWire one, as on
            # a desktop.
            self._spawn(["pipewire"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(lambda: os.path.exists(os.path.join(os.environ["XDG_RUNTIME_DIR"], "pipewire-0")),
                     "PipeWire", 30)
            self._spawn(["wireplumber"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.shell_log = os.path.join(self.work, "gnome-shell.log")
        shell_env = self._shell_env()
        if self.colours:
            # The desktop's colours in the shell's own settings, where the
            # settings portal reads them.
            from desktop_settings import GnomeSettings
            self.settings = GnomeSettings(self.work, dict(self.env, WAYLAND_DISPLAY=self.socket),
                                          keyfile=self.shell_keyfile, base=self.shell_settings)
            self.settings.tell_bus()
        with open(self.shell_log, "w") as log:
            self.shell = self._spawn(["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                                      f"{w * self.scale}x{h * self.scale}", "--wayland-display", self.socket],
                                     env=shell_env, stdout=log, stderr=subprocess.STDOUT)
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        for name in ("org.gnome.Shell.Screenshot", "org.gnome.Mutter.DisplayConfig",
                     "org.gnome.Mutter.RemoteDesktop"):
            wait_for(lambda: self._has_name(name), f"GNOME Shell's {name}", 60)
        if self.scale != 1:
            self._mutter_scale()
        self._remote_desktop()
        self.env["DISPLAY"] = wait_for(self._xwayland_display, "GNOME Shell's XWayland", 60)
        # Until the shell says it has started, within a second here. It
        # opens on the overview, sliding it in; where the test's Escape
        # closed the overview before that, its start-up was seen never to
        # finish, the pane it lays over the whole desktop meanwhile taking
        # every pointer button (GNOME Shell 48.7, a session in four). GNOME
        # Shell 43 was seen not to finish by itself, twice in some 100
        # sessions: the test then goes on as it did before it waited.
        try:
            wait_for(self._shell_started, "GNOME Shell to finish starting up", 15)
        except Failure:
            print("GNOME Shell has not said it started, after 15 s; going on")
        # Its screenshots are for the desktop's own tools; the test is one.
        self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                   GLib.Variant("(su)", ("org.gnome.Screenshot", 4)))

    def _shell_started(self):
        with open(self.shell_log) as log:
            return "GNOME Shell started at" in log.read()

    def _shell_env(self):
        """The shell's environment, with its settings in a file of the
        session's own. No notification banners: a banner that goes away
        while Orca listens leaves it objects it takes for dead (see
        _wait_for_app_grid), and one comes to a session run as root."""
        settings = "[org/gnome/desktop/notifications]\nshow-banners=false\n"
        # The shell's view for the tests: the keyboard's and the pointer's,
        # or the magnifier's.
        view = self._test_extension("magnifier_view" if self.magnifier else "keyboard_view")
        settings += f"[org/gnome/shell]\nenabled-extensions=['{view}']\n"
        if self.touch:
            # The on-screen keyboard on, as in GNOME's accessibility
            # settings (a tablet with no keyboard turns it on by itself).
            settings += "[org/gnome/desktop/a11y/applications]\nscreen-keyboard-enabled=true\n"
        config = os.path.join(self.work, "shell-config")
        os.makedirs(os.path.join(config, "glib-2.0", "settings"))
        self.shell_keyfile, self.shell_settings = os.path.join(config, "glib-2.0", "settings", "keyfile"), settings
        with open(self.shell_keyfile, "w") as keyfile:
            keyfile.write(settings)
        return dict(self.env, GSETTINGS_BACKEND="keyfile", XDG_CONFIG_HOME=config)

    def _test_extension(self, name):
        """One of the test's extensions (NAME.js, beside this file) installed
        for this shell alone, in the format of its version; its uuid."""
        said = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True).stdout
        major = int(said.split()[-1].split(".")[0])
        uuid = name.replace("_", "-") + "@kelmaro.hu"
        folder = os.path.join(self.work, "data", "gnome-shell", "extensions", uuid)
        os.makedirs(folder)
        with open(os.path.join(folder, "metadata.json"), "w") as metadata:
            metadata.write(f'{{"uuid": "{uuid}", "name": "{name}", "description": "For the tests", '
                           f'"shell-version": ["{major}"]}}\n')
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".js")) as body:
            code = body.read() + ("\nlet exported = null;\n\nfunction exportView() {\n"
                                  "    exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, VIEW);\n"
                                  "    exported.export(Gio.DBus.session, PATH);\n}\n\n"
                                  "function unexportView() {\n    exported?.unexport();\n    exported = null;\n}\n")
        if major >= 45:  # modules
            code = ("import Gio from 'gi://Gio';\nimport St from 'gi://St';\n"
                    "import * as Main from 'resource:///org/gnome/shell/ui/main.js';\n"
                    "import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';\n" + code
                    + "export default class TestView extends Extension {\n"
                    "    enable() { exportView(); }\n    disable() { unexportView(); }\n}\n")
        else:
            code = ("const {Gio, St} = imports.gi;\nconst Main = imports.ui.main;\n" + code
                    + "function init() {}\nfunction enable() { exportView(); }\nfunction disable() { unexportView(); }\n")
        with open(os.path.join(folder, "extension.js"), "w") as extension:
            extension.write(code)
        return uuid

    def zoom(self, factor, tracking):
        """The magnifier on, FACTOR times, following the focus: "centred" or
        "proportional"."""
        args = GLib.Variant("(du)", (float(factor), {"centred": 1, "proportional": 2}[tracking]))

        def zoomed():
            try:
                self._call("org.gnome.Shell", "/hu/kelmaro/Test/MagnifierView", "hu.kelmaro.Test.MagnifierView",
                           "Zoom", args)
                return True
            except GLib.Error:  # the shell has not enabled the extension yet
                return False
        wait_for(zoomed, "GNOME Shell to enable the test's magnifier extension", 30)

        def magnified_still():
            # The view at its new size, and still: a key sent while the
            # shell sets the magnifier up has been seen lost.
            before = self.view()
            time.sleep(0.3)
            return before == self.view() and abs(before[2] - self.size[0] / factor) < 1
        wait_for(magnified_still, f"the magnifier to show {factor} times", 10)

    def view(self):
        """The desktop's rectangle the magnified view shows, (x, y, w, h) in
        its logical pixels (GNOME Shell 43 tells device pixels, 48 logical)."""
        xywh, stage_width = self._call("org.gnome.Shell", "/hu/kelmaro/Test/MagnifierView",
                                       "hu.kelmaro.Test.MagnifierView", "View")
        return self._logical(xywh, stage_width)

    def _logical(self, xywh, stage_width):
        """A rectangle in the shell's own pixels (device pixels in some
        versions, logical in others) in the desktop's logical pixels."""
        return tuple(v * self.size[0] / stage_width for v in xywh)

    def _stage(self):
        """The desktop's width in the shell's own pixels: fixed for a session."""
        if getattr(self, "_stage_width", None) is None:
            self._stage_width = self._keyboard_view("Keyboard")[2]
        return self._stage_width

    def _keyboard_view(self, method, args=None):
        return self._call("org.gnome.Shell", "/hu/kelmaro/Test/KeyboardView", "hu.kelmaro.Test.KeyboardView",
                          method, args)

    def _xwayland_display(self):
        """The X display of this GNOME Shell's XWayland (which may start only
        when a client comes), with its authority file for the clients: the
        display whose lock names it, the authority file it keeps in the
        runtime folder. The socket's name may have been there before: a
        shell that was killed leaves its sockets, and a new one takes their
        numbers over."""
        new = [n for n in sorted(os.listdir(X11_SOCKETS)) if self._ours(n[1:])]
        auth = glob.glob(os.path.join(os.environ["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*"))
        if not new or not auth:
            return None
        self.env["XAUTHORITY"] = auth[0]
        return ":" + new[0][1:]

    def _ours(self, number):
        """Whether display NUMBER is this shell's: its lock names the shell
        or a child of it (another test's X server may start meanwhile)."""
        try:
            with open(f"/tmp/.X{number}-lock") as lock:
                pid = int(lock.read().strip())
            with open(f"/proc/{pid}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError):
            return False
        return self.shell.pid in (pid, parent)

    def _mutter_scale(self):
        display = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                   "org.gnome.Mutter.DisplayConfig")
        serial, monitors, _, _ = self._call(*display, "GetCurrentState")
        # A monitor is (connector, vendor, product, serial), its modes, its properties.
        (connector, _, _, _), modes, _ = monitors[0]
        mode = next(m[0] for m in modes if m[6].get("is-current"))
        config = [(0, 0, float(self.scale), 0, True, [(connector, mode, {})])]
        self._call(*display, "ApplyMonitorsConfig",
                   GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, config, {})))

    def _remote_desktop(self):
        rd = "org.gnome.Mutter.RemoteDesktop"
        (self.rd_session,) = self._call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession")
        if self.touch:
            # Touch goes to a place on a screen stream: one of the monitor,
            # in a screen cast that goes with the remote desktop session.
            sc = "org.gnome.Mutter.ScreenCast"
            (session_id,) = self._call(rd, self.rd_session, "org.freedesktop.DBus.Properties",
                                       "Get", GLib.Variant("(ss)", (rd + ".Session", "SessionId")))
            (cast,) = self._call(sc, "/org/gnome/Mutter/ScreenCast", sc, "CreateSession",
                                 GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                                           GLib.Variant("s", session_id)},)))
            (self.touch_stream,) = self._call(sc, cast, sc + ".Session", "RecordMonitor",
                                              GLib.Variant("(sa{sv})", ("", {})))
            node = []
            self.bus.signal_subscribe(None, sc + ".Stream", "PipeWireStreamAdded", self.touch_stream, None, 0,
                                      lambda *args: node.append(args[-1].unpack()[0]))
        self._call(rd, self.rd_session, rd + ".Session", "Start")
        if self.touch:
            # mutter places a touch on the stream only once something
            # watches it.
            context = GLib.MainContext.default()
            wait_for(lambda: context.iteration(False) or node, "the screen stream", 30)
            # A watcher of the test's own, linked to it by hand, as
            # WirePlumber links no stream to another. The PipeWire 0.3 of
            # Debian 12 made the watcher no input for mutter 43's stream
            # here, by itself or linked: there, no touch.
            said = subprocess.run(["gst-inspect-1.0", "pipewiresrc"], capture_output=True, text=True).stdout
            if "autoconnect" not in said:
                raise Skip("this PipeWire watches no screen stream, so mutter takes no touch")
            self._spawn(["gst-launch-1.0", "-q", "pipewiresrc", "autoconnect=false", "!", "fakesink"], env=self.env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for(lambda: self._link_stream(node[0]), "the screen stream to be watched", 30)

    def _link_stream(self, node):
        """Links the output of the stream's node NODE to the test's watcher,
        once both are there; whether it did."""
        ports = json.loads(subprocess.run(["pw-dump"], env=self.env, capture_output=True, text=True,
                                          timeout=20).stdout or "[]")
        ports = [o["info"]["props"] | {"id": o["id"]} for o in ports if o.get("type", "").endswith("Port")]
        # The watcher is the session's one node with an input.
        out = [p["id"] for p in ports if p.get("node.id") == node and p.get("port.direction") == "out"]
        into = [p["id"] for p in ports if p.get("node.id") != node and p.get("port.direction") == "in"]
        if not out or not into:
            return False
        return subprocess.run(["pw-link", str(out[0]), str(into[0])], env=self.env, capture_output=True,
                              timeout=20).returncode == 0

    def _keysym(self, sym, pressed):
        rd = "org.gnome.Mutter.RemoteDesktop.Session"
        self._call("org.gnome.Mutter.RemoteDesktop", self.rd_session, rd, "NotifyKeyboardKeysym",
                   GLib.Variant("(ub)", (sym, pressed)))


# Qt's GNOME frame (Qt 6.8 on), which the program takes where the portal
# lists the title bar's buttons.
GNOME_FRAME = "/usr/lib/x86_64-linux-gnu/qt6/plugins/wayland-decoration-client/libadwaita.so"

# The keys the scenarios press, as X keysyms (what mutter takes).
KEYSYMS = {"Escape": 0xFF1B, "Insert": 0xFF63, "KP_Add": 0xFFAB, "KP_Subtract": 0xFFAD, "Return": 0xFF0D, "KP_Enter": 0xFF8D, "Tab": 0xFF09, "comma": 0x2C, ",": 0x2C}
