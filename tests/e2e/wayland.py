# SPDX-License-Identifier: GPL-3.0-or-later
"""The real kelmaro on a Wayland compositor of the test's own, as on a
GNOME or Plasma desktop: headless weston (its pixels match Xvfb's), headless
GNOME Shell (mutter inside), and KWin drawing its output into a window of a
virtual X server, at a display scale of 1 or 2. The window's state is read
over the accessibility bus as on X11; on GNOME keys and the pointer go in
through mutter's remote desktop interface, as GNOME takes them from
outside, on KWin through its output's window; pictures are the
compositor's own, in device pixels."""

import glob
import json
import os
import re
import shutil
import stat
import subprocess
import time

from harness import HERE, Failure, Session, Skip, check, wait_for

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

BACKGROUND = "#202020"
KWIN_BACKGROUND = "#000000"  # KWin's desktop, with no Plasma shell drawing on it
X11_SOCKETS = "/tmp/.X11-unix"


class WaylandSession(Session):
    """A compositor and kelmaro on it; everything stopped on exit.

    size: the output's, in the desktop's logical pixels.
    display: what DISPLAY says (None: unset), to show that a broken X
    display beside a working Wayland one does not matter."""

    def __init__(self, kelmaro, shots, compositor, scale=1, size=(1600, 1000), display=None, reader=False,
                 magnifier=False, touch=False, im=None, colours=None):
        super().__init__(kelmaro, shots, reader=reader, colours=colours)
        self.compositor, self.scale, self.size, self.display = compositor, scale, size, display
        self.magnifier, self.touch, self.im = magnifier, touch, im
        self.socket = "kelmaro-wl"

    def _start(self):
        self.start_desktop()
        if self.display is not None:
            self.env["DISPLAY"] = self.display
        if self.colours and not self.settings:
            # Plasma's colour scheme, in the program's kdeglobals.
            from desktop_settings import settings_for
            self.settings = settings_for(self.env.get("XDG_CURRENT_DESKTOP"), self.work, self.env, self._spawn)
        env, said = self.env, subprocess.DEVNULL
        if self.im:
            # Qt's input method, as a session with IBus or fcitx set up names it.
            env = dict(env, QT_IM_MODULE=self.im)
        if self.touch:
            # What the program and the desktop said to each other, for
            # text_inputs_enabled().
            # Kept with the shots, for a failure to be read.
            env = dict(env, WAYLAND_DEBUG="client")
            os.makedirs(self.shots, exist_ok=True)
            said = open(os.path.join(self.shots, "protocol.log"), "w")
        if self.settings:
            # GNOME's colours, chosen before the program starts.
            self.settings.start(self.colours)
        self.app = self._spawn([self.kelmaro], env=env, stdout=subprocess.DEVNULL, stderr=said)
        self.window = wait_for(self._find_window, "the Kelmaro window on the accessibility bus", timeout=60)
        if self.compositor == "weston":
            # Headless weston has no keyboard, so nothing takes the focus:
            # the window is there once a screenshot shows it drawn.
            wait_for(self._drawn, "the window to be drawn", timeout=30)
            # Drawn at its size may still be its first frame, not its last.
            wait_for(self._still, "the window to be drawn as it stays", timeout=30)
        elif self.compositor == "gnome":
            wait_for(self._out_of_overview, "the start button to take the focus", timeout=30)
            self._wait_for_app_grid()
            if self.touch:
                # The first touch of the remote desktop's has been seen lost:
                # taps on a caption, which does nothing, go first.
                for _ in range(2):
                    self.tap("Label10")
                    time.sleep(0.5)
        else:
            wait_for(lambda: self.focused() == "Button1", "the start button to take the focus", timeout=30)
            # The window redraws itself as active a moment later.
            wait_for(self._still, "the window to be drawn as it stays", timeout=30)
        if self._want_reader:
            # Once the window has the keyboard: leaving GNOME Shell's
            # overview takes a key, which Orca 48 would echo instead of
            # telling the window. Orca tells the focus as it starts.
            from screenreader import ScreenReader
            self.reader = ScreenReader(self, contracted=self._want_reader == "contracted")
            self.reader.start()

    def start_desktop(self):
        """The compositor; self.env then holds what a program started on
        it sees of its session."""
        runtime = os.environ.get("XDG_RUNTIME_DIR")
        check(runtime, "no XDG_RUNTIME_DIR: run on a bus of its own (tests/session/with-a11y-bus)")
        self.env = dict(os.environ, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP"):
            self.env.pop(name, None)
        # What each desktop's session says it is; Qt chooses its window
        # decorations by it.
        desktop = {"gnome": "GNOME", "kwin": "KDE", "sway": "sway"}.get(self.compositor)
        if desktop:
            self.env["XDG_CURRENT_DESKTOP"] = desktop
        getattr(self, "_start_" + self.compositor)()
        wait_for(lambda: os.path.exists(os.path.join(runtime, self.socket)), self.compositor + "'s socket", 60)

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

    def _still(self):
        before = self.device_shot("before")
        time.sleep(0.3)
        return differing_pixels(before, self.device_shot("after")) == 0

    def _drawn(self):
        w, h, _, _ = window_box(self.device_shot("drawn"))
        return 800 * self.scale <= w < self.size[0] * self.scale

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

    # -- compositors ----------------------------------------------------------
    def _start_weston(self):
        ini = os.path.join(self.work, "weston.ini")
        with open(ini, "w") as conf:
            conf.write(f"[shell]\npanel-position=none\nbackground-color=0xff{BACKGROUND[1:]}\n")
        w, h = self.size
        self._spawn(["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={w}", f"--height={h}",
                     f"--scale={self.scale}", "--socket=" + self.socket, "--shell=desktop-shell.so",
                     "--config=" + ini, "--debug", "--idle-time=0"],
                    env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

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

    def text_inputs_enabled(self):
        """The most text inputs of version 3 the program had enabled at once,
        from its side of the protocol, and how many it made."""
        enabled, most, made = set(), 0, 0
        with open(os.path.join(self.shots, "protocol.log"), errors="replace") as said:
            for line in said:
                found = re.search(r"-> (zwp_text_input_v3#\d+)\.(enable|disable|destroy)\(", line)
                if re.search(r"-> zwp_text_input_manager_v3#\d+\.get_text_input\(", line):
                    made += 1
                if not found:
                    continue
                name, request = found.groups()
                if request == "enable":
                    enabled.add(name)
                else:
                    enabled.discard(name)
                most = max(most, len(enabled))
                # A leave disables it too, as the protocol has it.
        return most, made

    def x(self, *argv):
        """An X command on the virtual X server that shows KWin's output, so
        that the keys and clicks of an X session reach KWin."""
        check(self.compositor in ("kwin", "sway"), f"no X server shows {self.compositor}'s output")
        return subprocess.run(argv, env=dict(self.env, DISPLAY=self.output_display), check=True,
                              capture_output=True, text=True, timeout=20).stdout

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

    # -- mutter's D-Bus -------------------------------------------------------
    def _has_name(self, name):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, -1, None)
        return reply.unpack()[0]

    def _call(self, name, path, interface, method, args=None, reply=None):
        return self.bus.call_sync(name, path, interface, method, args, reply, 0, 20000, None).unpack()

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

    # -- acting on it ---------------------------------------------------------
    def _keysym(self, sym, pressed):
        rd = "org.gnome.Mutter.RemoteDesktop.Session"
        self._call("org.gnome.Mutter.RemoteDesktop", self.rd_session, rd, "NotifyKeyboardKeysym",
                   GLib.Variant("(ub)", (sym, pressed)))

    def key(self, *keys):
        if self.compositor == "kwin":
            return Session.key(self, *keys)
        check(self.compositor == "gnome", f"no keyboard on headless {self.compositor}")
        for name in keys:
            sym = KEYSYMS[name]
            self._keysym(sym, True)
            self._keysym(sym, False)
            time.sleep(0.03)

    def type(self, text):
        if self.compositor == "kwin":
            return Session.type(self, text)
        for char in text:
            self.key(char)

    def chords(self, *chords, gap=0.04):
        if self.compositor == "kwin":
            return Session.chords(self, *chords, gap=gap)
        for chord in chords:
            syms = [KEYSYMS[name] for name in chord.split("+")]
            for sym in syms:
                self._keysym(sym, True)
            for sym in reversed(syms):
                self._keysym(sym, False)
            time.sleep(gap)

    def click(self, name, dx=None, dy=None):
        """A click on a control, as a pointer moved there by hand: GNOME's
        remote desktop moves it by steps (a move to a place needs a screen
        stream), from the bottom-right corner, where a large step stops it
        (the top-left one would open the overview)."""
        x, y, w, h = self.rect(name)
        self.click_at(x + (w // 2 if dx is None else dx), y + (h // 2 if dy is None else dy))

    def click_at(self, x, y):
        """A click at a point of the client area."""
        left, top = self.client_origin()
        if self.compositor in ("kwin", "sway"):
            # Their output fills its X server's screen, pixel for pixel.
            self.x("xdotool", "mousemove", "--sync", str((left + x) * self.scale),
                            str((top + y) * self.scale), "click", "1")
            return
        check(self.compositor == "gnome", f"no pointer on headless {self.compositor}")
        rd = "org.gnome.Mutter.RemoteDesktop.Session"
        target = (left + x, top + y)
        corner = (self.size[0] - 1, self.size[1] - 1)
        for step in ((100000.0, 100000.0), (float(target[0] - corner[0]), float(target[1] - corner[1]))):
            self._call("org.gnome.Mutter.RemoteDesktop", self.rd_session, rd, "NotifyPointerMotionRelative",
                       GLib.Variant("(dd)", step))
        # The window learns that the pointer entered it, then the press: a
        # press sent with the move has been seen lost.
        time.sleep(0.2)
        for pressed in (True, False):
            self._call("org.gnome.Mutter.RemoteDesktop", self.rd_session, rd, "NotifyPointerButton",
                       GLib.Variant("(ib)", (0x110, pressed)))  # BTN_LEFT

    def pointer_clicks_land(self):
        """Skips the scenario where the shell drops the test's pointer
        buttons: a click on the answer box must give it the keyboard focus,
        as any focusable control takes it on a press. Seen with GNOME Shell
        and mutter 48.7: the pointer moves onto the control, over the
        window, and the click goes nowhere, while keys arrive. Mostly that
        was a start-up left unfinished, now waited for (_start_gnome); once
        in 20 sessions after that wait, with the start-up done. A session
        whose first press arrives may still lose a later click, and fails
        then."""
        if self.compositor != "gnome" or self.focused() == "Edit1":
            return
        self.click("Edit1")
        try:
            wait_for(lambda: self.focused() == "Edit1", "a click to focus the answer box", 5)
        except Failure:
            said = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True).stdout.strip()
            x, y, w, h = self.rect("Edit1")
            left, top = self.client_origin()
            (px, py), under = self._keyboard_view("Pointer")
            raise Skip(f"{said}: a click through the remote desktop on the answer box did not focus it; "
                       f"the pointer is at {(px, py)} over {under!r}, the box's middle at "
                       f"{(left + x + w // 2, top + y + h // 2)}") from None
        print("pointer: a click on the answer box focused it")

    def rect(self, name):
        """A control's place within the client area. The program tells it
        within the window, counted from the corner of the frame Qt draws (if
        it draws one), as the desktop counts it."""
        x, y, w, h = super().rect(name)
        e = self.window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        left, top = client_inset(e.width, e.height)
        return x - e.x - left, y - e.y - top, w, h

    def tap(self, name):
        """A tap with a finger in the middle of a control."""
        x, y, w, h = self.rect(name)
        left, top = self.client_origin()
        self.tap_at(left + x + w // 2, top + y + h // 2)

    def tap_at(self, x, y):
        """A tap at a point of the desktop, in its logical pixels: down, a
        moment, up, as a finger. The stream's pixels are the device's. On
        KWin, through its fake input (see _start_kwin)."""
        if self.compositor == "sway":
            # sway's output window has a pointer and no touch device; for
            # squeekboard and the program a click is taken as a tap is.
            self.x("xdotool", "mousemove", "--sync", str(round(x)), str(round(y)), "click", "1")
            return
        if self.compositor == "kwin":
            if not getattr(self, "touchscreen", None):
                self.touchscreen = self._spawn([self.finger], env=self.env, stdin=subprocess.PIPE,
                                               stdout=subprocess.PIPE, text=True)
                check(self.touchscreen.stdout.readline().strip() == "ready", "kwin-touch did not start")
                time.sleep(0.5)  # for the program to take the new touchscreen
            self.touchscreen.stdin.write(f"{x} {y}\n")
            self.touchscreen.stdin.flush()
            check(self.touchscreen.stdout.readline().strip() == "tapped", "kwin-touch did not tap")
            return
        rd = "org.gnome.Mutter.RemoteDesktop.Session"
        self._call("org.gnome.Mutter.RemoteDesktop", self.rd_session, rd, "NotifyTouchDown",
                   GLib.Variant("(sudd)", (self.touch_stream, 0, float(x * self.scale), float(y * self.scale))))
        time.sleep(0.08)
        self._call("org.gnome.Mutter.RemoteDesktop", self.rd_session, rd, "NotifyTouchUp", GLib.Variant("(u)", (0,)))

    def keyboard(self):
        """The on-screen keyboard: (up, (x, y, w, h)) on the desktop, in its
        logical pixels."""
        if self.compositor == "kwin":
            return self._maliit()
        if self.compositor == "sway":
            return self._squeekboard()
        up, xywh, stage_width = self._keyboard_view("Keyboard")
        return up, self._logical(xywh, stage_width)

    def _maliit(self):
        """KWin's virtual keyboard, as KWin tells it, where it draws it: the
        bottom of the screen from the first row that is not the desktop's."""
        (up,) = self._call("org.kde.KWin", "/VirtualKeyboard", "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", ("org.kde.kwin.VirtualKeyboard", "visible")))
        return self._keyboard_at_bottom(up)

    def _squeekboard(self):
        """squeekboard, as it tells itself, where it draws itself (as _maliit)."""
        (up,) = self._call("sm.puri.OSK0", "/sm/puri/OSK0", "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", ("sm.puri.OSK0", "Visible")))
        return self._keyboard_at_bottom(up)

    def _keyboard_at_bottom(self, up):
        if not up:
            return False, (0, self.size[1], self.size[0], 0)
        from PIL import Image
        shot = Image.open(self.device_shot("keyboard")).convert("RGB")
        edge = [shot.getpixel((2, y)) for y in range(shot.height)]
        top = next((y for y, pixel in enumerate(edge) if pixel != (0, 0, 0)), shot.height) / self.scale
        return True, (0, top, self.size[0], self.size[1] - top)

    def _maliit_key(self, label):
        """Where maliit-keyboard's number pad has a digit: four rows of four
        keys, 1 2 3 / 4 5 6 / 7 8 9 / . 0 . at the left."""
        up, (_, top, w, h) = self._maliit()
        places = {str(d): ((d - 1) % 3, (d - 1) // 3) for d in range(1, 10)} | {"0": (1, 3)}
        if not up or label not in places:
            return None
        column, row = places[label]
        return (column * w / 4, top + row * h / 4, w / 4, h / 4)

    def follow_window(self):
        """The client area's place, found again: the desktop may have moved
        the window out of its keyboard's way. On GNOME the keyboard may lie
        over it, so it is read from the frame, which the first call measures
        the client area in."""
        if self.compositor == "sway":
            self._origin = self._sway_client()
            return self._origin
        if self.compositor == "kwin":
            # By a part of the client area that stays as it is drawn at the
            # start (the score's captions): the keyboard may be over the
            # rest of the desktop, and the rest of the window changes.
            if getattr(self, "_still_part", None) is None:
                self._still_part = STILL_PART, self.device_shot("still-part-window", window=True)
            part, window = self._still_part
            self._origin = find_client(self.device_shot("desktop"), window, self.scale, part)
            return self._origin
        if getattr(self, "_inset", None) is None:
            (left, top), (x, y, _, _) = self.client_origin(), self.window_frame()
            self._inset = (left - x, top - y)
        x, y, _, _ = wait_for(lambda: self.window_frame() == self.window_frame() and self.window_frame(),
                              "the window to stay")
        self._origin = (x + self._inset[0], y + self._inset[1])
        return self._origin

    def window_frame(self):
        """The focused window's frame on the desktop, (x, y, w, h) in its
        logical pixels, as the shell places it now."""
        (xywh,) = self._keyboard_view("Window")
        return self._logical(xywh, self._stage())

    def _squeekboard_key(self, label):
        """Where squeekboard's number pad has a digit: four rows of five
        keys, ( 1 2 3 ) / # 4 5 6 + / * 7 8 9 - / then 0 second."""
        up, (_, top, w, h) = self._squeekboard()
        places = {str(d): (1 + (d - 1) % 3, (d - 1) // 3) for d in range(1, 10)} | {"0": (1, 3)}
        if not up or label not in places:
            return None
        column, row = places[label]
        return (column * w / 5, top + row * h / 4, w / 5, h / 4)

    def keyboard_key(self, label):
        """Where the on-screen keyboard shows a key, or None."""
        if self.compositor == "kwin":
            return self._maliit_key(label)
        if self.compositor == "sway":
            return self._squeekboard_key(label)
        (xywh,) = self._keyboard_view("Key", GLib.Variant("(s)", (label,)))
        return self._logical(xywh, self._stage()) if xywh else None

    def client_origin(self):
        """Where the client area is on the desktop, in its logical pixels:
        found in a screenshot of the whole desktop by the window's own (on
        sway, as sway tells it)."""
        if getattr(self, "_origin", None) is None and self.compositor == "sway":
            self._origin = self._sway_client()
        if getattr(self, "_origin", None) is None:
            self._origin = find_client(self.device_shot("desktop"), self.device_shot("window", window=True),
                                       self.scale)
        return self._origin

    # -- reading it back ------------------------------------------------------
    def device_shot(self, name, window=False):
        """The whole output, or the focused window with its frame, as the
        compositor draws it, in device pixels."""
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, name + ".png")
        if self.compositor == "gnome":
            shot = "org.gnome.Shell.Screenshot"
            if window:
                done, _ = self._call(shot, "/org/gnome/Shell/Screenshot", shot, "ScreenshotWindow",
                                     GLib.Variant("(bbbs)", (True, False, False, path)))
            else:
                done, _ = self._call(shot, "/org/gnome/Shell/Screenshot", shot, "Screenshot",
                                     GLib.Variant("(bbs)", (False, False, path)))
            check(done, "GNOME Shell took no screenshot")
            return path
        if self.compositor in ("kwin", "sway"):
            self.x("import", "-window", "root", path)
            if window:
                crop(path, window_box(path, KWIN_BACKGROUND), path)
            return path
        check(self.compositor == "weston" and not window, f"no such screenshot from {self.compositor}")
        folder = os.path.join(self.work, "shots")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True, timeout=20,
                       capture_output=True)
        (made,) = os.listdir(folder)
        shutil.move(os.path.join(folder, made), path)
        return path

    def screenshot(self, name):
        return self.device_shot(name)

    def window_image(self, name):
        """The client area alone, in device pixels, cut from the framed
        window's picture."""
        from PIL import Image
        path = self.device_shot(name, window=True)
        framed = Image.open(path)
        side, top = client_inset(*framed.size, self.scale)
        framed.crop((side, top, side + 800 * self.scale, top + 500 * self.scale)).save(path)
        return path

    def client_rect(self):
        """The client area, where rect() counts from."""
        return (0, 0, 800, 500)


# Qt's GNOME frame (Qt 6.8 on), which the program takes where the portal
# lists the title bar's buttons.
GNOME_FRAME = "/usr/lib/x86_64-linux-gnu/qt6/plugins/wayland-decoration-client/libadwaita.so"

# The keys the scenarios press, as X keysyms (what mutter takes).
KEYSYMS = {"Escape": 0xFF1B, "Insert": 0xFF63, "KP_Add": 0xFFAB, "KP_Subtract": 0xFFAD, "Return": 0xFF0D, "KP_Enter": 0xFF8D, "Tab": 0xFF09, "comma": 0x2C, ",": 0x2C}
# Printable ASCII: the keysym is the character's code; mutter presses
# Shift where the character needs it.
KEYSYMS.update({chr(c): c for c in range(0x20, 0x7F)})


def qt_version():
    """The version of the Qt the program runs with, as Debian installed it."""
    said = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6gui6"], capture_output=True,
                          text=True).stdout
    return tuple(int(part) for part in said.split("+")[0].split("-")[0].split(".")[:2])


def window_box(path, background=BACKGROUND):
    """Where the window is in a screenshot: the box of what is not the
    background, (width, height, left, top)."""
    trimmed = subprocess.run(["convert", path, "-bordercolor", background, "-border", "1", "-trim",
                              "-format", "%w %h %X %Y", "info:"], capture_output=True, text=True, check=True)
    w, h, x, y = trimmed.stdout.split()
    return int(w), int(h), int(x) - 1, int(y) - 1


def crop(path, box, out):
    w, h, x, y = box
    subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", out], check=True)
    return out


def differing_pixels(a, b, fuzz="0%"):
    """How many pixels differ; every one where the sizes differ (a window
    shot as it was being resized, say)."""
    (wa, ha), (wb, hb) = image_size(a), image_size(b)
    if (wa, ha) != (wb, hb):
        return max(wa * ha, wb * hb)
    result = subprocess.run(["compare", "-fuzz", fuzz, "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True)
    return int(float(result.stderr.split()[0]))


def image_size(path):
    said = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    w, h = said.stdout.split()
    return int(w), int(h)


def undoubled_pixels(path):
    """How many pixels differ from a pixel-doubled copy of the image at
    half its size: none where the image was doubled, many along every edge
    where it was drawn at its size."""
    doubled = os.path.splitext(path)[0] + "-doubled.png"
    subprocess.run(["convert", path, "-sample", "50%", "-sample", "200%", doubled], check=True)
    return differing_pixels(path, doubled)


# The score's captions, in the client area: drawn the same from the start on.
STILL_PART = (100, 265, 190, 170)


def client_inset(w, h, scale=1):
    """Where the client area begins within a framed window w x h, its frame
    as wide on the left as on the right and at the bottom."""
    side = (w - 800 * scale) // 2
    return side, h - 500 * scale - side


def find_client(desktop, window, scale, part=(0, 0, 800, 500)):
    """The client area's top-left on the desktop, in logical pixels: where
    the client area of the framed window's picture, or PART of it (x, y, w,
    h in the client area), stands in the desktop's (the frame's outer edge
    may be see-through)."""
    from PIL import Image
    whole, framed = Image.open(desktop).convert("RGB"), Image.open(window).convert("RGB")
    side, top = client_inset(*framed.size, scale)
    px, py, pw, ph = (v * scale for v in part)
    client = framed.crop((side + px, top + py, side + px + pw, top + py + ph))
    middle = client.height // 2
    row, pixels = client.crop((0, middle, client.width, middle + 1)).tobytes(), client.tobytes()
    for y in range(whole.height - client.height + 1):
        line = whole.crop((0, y + middle, whole.width, y + middle + 1)).tobytes()
        at = line.find(row)
        while at >= 0:
            x = at // 3
            if at % 3 == 0 and whole.crop((x, y, x + client.width, y + client.height)).tobytes() == pixels:
                return ((x - px) // scale, (y - py) // scale)
            at = line.find(row, at + 1)
    raise Failure("the window's picture is nowhere on the desktop")
