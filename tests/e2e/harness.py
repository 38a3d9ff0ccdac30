# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real kelmaro from outside, as a child at the keyboard and a
screen reader see it: its own X server (a dummy Xorg split into RandR
monitors), optionally a window manager, real input through xdotool, and the
window's state read over the accessibility bus."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))

# The window's accessible children, in the order the form creates them.
CONTROLS = ["Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
            "Label8", "Label9", "Label10", "Label11", "Label12", "Label13", "Image1",
            "Image2", "Label14", "Label15", "Button1", "Edit1", "Button2"]
# After them, two that draw nothing: the result of the last check (where
# Orca is sent to read it) and the score as a status bar.
RESULT, STATUS_BAR = len(CONTROLS), len(CONTROLS) + 1
CHILDREN = len(CONTROLS) + 2


class Failure(AssertionError):
    pass


class Skip(Exception):
    """What the scenario needs is not to be had on this system."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def in_order(text, phrases):
    """Whether text holds every one of the phrases, in that order."""
    position = 0
    for phrase in phrases:
        position = text.find(phrase, position)
        if position < 0:
            return False
        position += len(phrase)
    return True


def wait_for(predicate, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


class Session:
    """One X server, window manager and kelmaro; everything stopped on exit."""

    def __init__(self, kelmaro, shots, monitors=((1920, 1080, 0, 0),), wm=False, dpi=96, reader=False,
                 hinting=None, colours=None):
        self.kelmaro, self.shots = kelmaro, shots
        self.monitors, self.wm, self.dpi, self.hinting = monitors, wm, dpi, hinting
        self.colours, self.settings = colours, None
        self.reader = None
        self._want_reader = reader
        self.procs = []
        self.work = tempfile.mkdtemp(prefix="kelmaro-e2e-")

    # -- lifetime -----------------------------------------------------------
    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def stop(self):
        """Stops everything the session started; it may be called early."""
        if self.reader:
            self.reader.keep(self.shots)
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.procs, self.reader = [], None
        shutil.rmtree(self.work, ignore_errors=True)

    def _spawn(self, argv, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        proc = subprocess.Popen(argv, **kw)
        self.procs.append(proc)
        return proc

    def libraries(self):
        """The file names of the libraries kelmaro has loaded."""
        with open(f"/proc/{self.app.pid}/maps") as maps:
            names = {os.path.basename(line.split()[-1]) for line in maps}
        return {name for name in names if name.endswith(".so") or ".so." in name}

    def _start(self):
        server = self._spawn([os.path.join(HERE, "..", "session", "x-server"), "Xorg",
                              "-config", os.path.join(HERE, "..", "session", "xorg-dummy.conf"), "-noreset", "-nolisten",
                              "tcp", "-logfile", os.path.join(self.work, "xorg.log"), "-quiet"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        number = server.stdout.readline().strip()
        check(number, "Xorg did not start: " + (server.stderr.read().strip() if not number else ""))
        self.env = dict(os.environ, DISPLAY=":" + number, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update(getattr(self, "extra_env", {}))
        self._set_monitors()
        if self.hinting:
            self.env["FONTCONFIG_FILE"] = self._fontconfig_with(self.hinting)
        if self.dpi != 96:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {self.dpi}\n", text=True,
                           env=self.env, check=True)
        if self.wm:
            # Ready once it runs its start-up command, which openbox does
            # as it enters its main loop. The root's window-manager mark
            # comes far earlier, before its theme and fonts are loaded
            # (slow on a machine's first run), and a window mapped then was
            # seen never managed.
            ready = os.path.join(self.work, "openbox-ready")
            with open(os.path.join(self.work, "openbox.log"), "w") as said:
                self.openbox = self._spawn(["openbox", "--sm-disable", "--startup", f"touch {ready}"],
                                           env=self.env, stdout=said, stderr=subprocess.STDOUT)
            wait_for(lambda: os.path.exists(ready), "openbox to finish starting", timeout=60)
        pyatspi.Registry.getDesktop(0).childCount  # bring up the accessibility bus first
        if self._want_reader:
            # Running before the window appears, as on a child's desktop.
            from screenreader import ScreenReader
            self.reader = ScreenReader(self, contracted=self._want_reader == "contracted")
            self.reader.start()
        if self.colours:
            # The desktop's colours, chosen before the program starts.
            from desktop_settings import settings_for
            self.settings = settings_for(self.env.get("XDG_CURRENT_DESKTOP"), self.work, self.env, self._spawn)
            self.settings.start(self.colours)
        said = open(os.path.join(self.work, "kelmaro.log"), "w")
        self.app = self._spawn([self.kelmaro], env=self.env, stdout=said, stderr=subprocess.STDOUT)
        said.close()
        # A start takes a fraction of a second when idle; 60 s lets a machine
        # busy with everything else still count as working.
        self.window = wait_for(self._find_window, "the Kelmaro window on the accessibility bus", timeout=60)
        try:
            self.wid = wait_for(self._find_x_window, "the Kelmaro X window", timeout=60)[0]
        except Failure:
            # Seen once in a while in a fresh Debian 13 root: what the
            # program said, and which windows the X server holds.
            with open(os.path.join(self.work, "kelmaro.log")) as log:
                print("kelmaro said:", log.read()[-2000:] or "nothing")
            tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True,
                                  text=True).stdout
            print("named X windows:", [line.strip() for line in tree.splitlines() if '"' in line][:20])
            if self.wm:
                self._tell_window_manager()
            raise
        if not self.wm:
            # Nothing activates a new window without a window manager: give it
            # the keyboard as one would.
            self.x("xdotool", "windowfocus", "--sync", self.wid)
        wait_for(lambda: self.focused() == "Button1", "the start button to take the focus")

    def _tell_window_manager(self):
        """What the window manager said, and what it is doing."""
        with open(os.path.join(self.work, "openbox.log")) as log:
            print("openbox said:", log.read()[-2000:] or "nothing")
        if self.openbox.poll() is not None:
            print("openbox ended with", self.openbox.returncode)
            return
        for name in ("wchan", "stack"):
            try:
                with open(f"/proc/{self.openbox.pid}/{name}") as f:
                    print(f"openbox's {name}:", f.read().strip()[:600])
            except OSError:
                pass
        with open(f"/proc/{self.openbox.pid}/status") as f:
            print("openbox:", [line.strip() for line in f if line.startswith(("State", "voluntary"))])

    def _fontconfig_with(self, hintstyle):
        """The system's font configuration with the desktop's hinting style
        set to hintstyle, as a desktop's font settings would set it."""
        path = os.path.join(self.work, "fonts.conf")
        with open(path, "w") as conf:
            conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                       '<fontconfig>\n  <include ignore_missing="no">/etc/fonts/fonts.conf</include>\n'
                       '  <match target="pattern"><edit name="hintstyle" mode="assign">'
                       f'<const>{hintstyle}</const></edit></match>\n</fontconfig>\n')
        return path

    def _set_monitors(self):
        for i, (w, h, x, y) in enumerate(self.monitors):
            geometry = f"{w}/{w * 254 // 960}x{h}/{h * 254 // 960}+{x}+{y}"
            self.x("xrandr", "--setmonitor", f"M{i}", geometry, "DUMMY0" if i == 0 else "none")

    def _find_window(self):
        """The window, once the program is on the bus as one application
        with it: a second one of its name (a toolkit's bridge of its own,
        empty) would be what a tool taking the first one finds."""
        apps = [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.name == "kelmaro"]
        for app in apps:
            for window in app:
                if window.name == "Kelmaro" and window.childCount == CHILDREN:
                    check(len(apps) == 1, f"the program is {len(apps)} applications on the accessibility bus, "
                          "not one")
                    return window
        return None

    def _find_x_window(self):
        # xdotool says "none found" with a failure.
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kelmaro$"], env=self.env,
                               capture_output=True, text=True, timeout=20)
        return found.stdout.split()

    def x(self, *argv):
        return subprocess.run(argv, env=self.env, check=True, capture_output=True, text=True,
                              timeout=20).stdout

    # -- reading the window -------------------------------------------------
    def control(self, name):
        return self.window.getChildAtIndex(CONTROLS.index(name))

    def status_bar(self):
        return self.window.getChildAtIndex(STATUS_BAR)

    def result(self):
        return self.window.getChildAtIndex(RESULT)

    def text(self, name):
        accessible = self.control(name)
        if name == "Edit1":
            t = accessible.queryText()
            return t.getText(0, t.characterCount)
        return accessible.name

    def has(self, name, state):
        return self.control(name).getState().contains(state)

    def showing(self, name):
        return self.has(name, pyatspi.STATE_SHOWING)

    def enabled(self, name):
        return self.has(name, pyatspi.STATE_ENABLED)

    def focused(self):
        hits = [n for n in ("Button1", "Edit1", "Button2") if self.has(n, pyatspi.STATE_FOCUSED)]
        return hits[0] if hits else None

    def rect(self, name):
        e = self.control(name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    def client_rect(self):
        info = self.x("xwininfo", "-id", self.wid)
        return _xwininfo_rect(info)

    def outer_rect(self):
        """The window with its frame: the window manager's frame window, or
        the client itself where nothing framed it."""
        tree = self.x("xwininfo", "-tree", "-id", self.wid)
        parent = next(line.split()[3] for line in tree.splitlines() if "Parent window id" in line)
        root = next(line.split()[3] for line in tree.splitlines() if "Root window id" in line)
        if parent == root:
            return self.client_rect()
        return _xwininfo_rect(self.x("xwininfo", "-id", parent))

    def snapshot(self):
        return {n: (self.text(n) if not n.startswith("Image") else None, self.showing(n),
                    self.enabled(n), self.rect(n)) for n in CONTROLS} | {"focus": self.focused()}

    # -- acting on it -------------------------------------------------------
    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def chords(self, *chords, gap=0.04):
        """Key chords such as "Insert+KP_Enter", one after the other, the
        gap between them in seconds."""
        self.x("xdotool", "key", "--delay", str(int(gap * 1000)), *chords)

    def type(self, text):
        if text:
            self.x("xdotool", "type", "--delay", "20", "--", text)

    def click(self, name, dx=None, dy=None):
        x, y, w, h = self.rect(name)
        self.x("xdotool", "mousemove", "--sync", str(x + (w // 2 if dx is None else dx)),
               str(y + (h // 2 if dy is None else dy)), "click", "1")

    def settle(self):
        """Lets the program take and handle what was sent to it. Used where
        nothing must change, so there is no state to wait for: a fixed pause."""
        time.sleep(0.25)

    def window_image(self, name):
        """The client area alone, wherever the window is."""
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, name + ".png")
        self.x("import", "-window", self.wid, path)
        return path

    def screenshot(self, name):
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, name + ".png")
        self.x("import", "-window", "root", "-crop", "%dx%d+%d+%d" % bounding(self.monitors), path)
        return path


def _xwininfo_rect(info):
    values = {}
    for line in info.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                values[key] = int(line.split(":")[1])
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])


def bounding(monitors):
    left = min(x for w, h, x, y in monitors)
    top = min(y for w, h, x, y in monitors)
    right = max(x + w for w, h, x, y in monitors)
    bottom = max(y + h for w, h, x, y in monitors)
    return (right - left, bottom - top, left, top)


def with_timeout(seconds, function):
    def expired(*_):
        raise Failure(f"scenario took longer than {seconds} s")
    signal.signal(signal.SIGALRM, expired)
    signal.alarm(seconds)
    try:
        return function()
    finally:
        signal.alarm(0)
