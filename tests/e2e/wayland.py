# SPDX-License-Identifier: GPL-3.0-or-later
"""The real kelmaro on a Wayland compositor of the test's own, as on a
GNOME, Plasma or wlroots desktop, at a display scale of 1 or 2: each
desktop's steps in its own module (wayland_weston, wayland_gnome,
wayland_kwin, wayland_sway), what they share here. The window's state is
read over the accessibility bus as on X11; on GNOME keys and the pointer go
in through mutter's remote desktop interface, as GNOME takes them from
outside, on KWin and sway through their output's window; pictures are the
compositor's own, in device pixels."""

import os
import re
import shutil
import subprocess
import time

from harness import Failure, Session, Skip, check, wait_for
from wayland_gnome import KEYSYMS, GnomeShell
from wayland_kwin import KWin
from wayland_shared import KWIN_BACKGROUND, window_box, crop, differing_pixels, STILL_PART, client_inset, find_client
from wayland_sway import Sway
from wayland_weston import Weston

import gi

gi.require_version("Gio", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402


class WaylandSession(GnomeShell, KWin, Sway, Weston, Session):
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

    def _still(self):
        before = self.device_shot("before")
        time.sleep(0.3)
        return differing_pixels(before, self.device_shot("after")) == 0

    def _drawn(self):
        w, h, _, _ = window_box(self.device_shot("drawn"))
        return 800 * self.scale <= w < self.size[0] * self.scale


    # -- compositors ----------------------------------------------------------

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


    # -- mutter's D-Bus -------------------------------------------------------
    def _has_name(self, name):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, -1, None)
        return reply.unpack()[0]

    def _call(self, name, path, interface, method, args=None, reply=None):
        return self.bus.call_sync(name, path, interface, method, args, reply, 0, 20000, None).unpack()


    # -- acting on it ---------------------------------------------------------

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

    def _keyboard_at_bottom(self, up):
        if not up:
            return False, (0, self.size[1], self.size[0], 0)
        from PIL import Image
        shot = Image.open(self.device_shot("keyboard")).convert("RGB")
        edge = [shot.getpixel((2, y)) for y in range(shot.height)]
        top = next((y for y, pixel in enumerate(edge) if pixel != (0, 0, 0)), shot.height) / self.scale
        return True, (0, top, self.size[0], self.size[1] - top)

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


# Printable ASCII: the keysym is the character's code; mutter presses
# Shift where the character needs it.
KEYSYMS.update({chr(c): c for c in range(0x20, 0x7F)})
