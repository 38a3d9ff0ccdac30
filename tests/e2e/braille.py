# SPDX-License-Identifier: GPL-3.0-or-later
"""A braille display for Orca to write to: Debian's brltty with its virtual
driver, which needs no device and hands each line it would show (the text,
and the dots it would raise) to the display program at the other end of a
socket. That program is this listener; Orca reaches brltty through BrlAPI,
as it reaches a real display."""

import os
import re
import shutil
import socket
import subprocess
import threading

from harness import Failure, in_order, wait_for

# Wide enough that every line the lesson writes is shown whole, without
# panning: what a child reads by panning, one window after the other.
CELLS = 200


def _unquote(text):
    return re.sub(r"\\X([0-9A-Fa-f]{2})|\\(.)",
                  lambda m: chr(int(m.group(1), 16)) if m.group(1) else m.group(2), text)


class BrailleDisplay:
    def __init__(self, session, work):
        self.session, self.work = session, work
        self.lines = []  # (text, dots), in the order brltty showed them
        self._lock = threading.Lock()
        self.log = os.path.join(work, "braille.log")

    def start(self):
        """Starts the listener and brltty; returns the BrlAPI host for Orca."""
        os.makedirs(self.work, exist_ok=True)
        path = os.path.join(self.work, "display.sock")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        listener.listen(1)
        self._listener = listener
        threading.Thread(target=self._serve, daemon=True).start()
        host = self._free_host()
        self.session._spawn(
            ["brltty", "-n", "-q", "-e", "-b", "vr", "-d", "client:" + path, "-x", "no", "-s", "no",
             "-A", f"host={host},auth=none", "-t", "hu", "-W", self.work, "-U", self.work,
             "-P", os.path.join(self.work, "brltty.pid"), "-F", os.path.join(self.work, "brltty.prefs"),
             "-L", os.path.join(self.work, "brltty.log")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # brltty shows its own message once it has the display, and takes
        # BrlAPI clients once its socket is there.
        wait_for(lambda: self.lines, "brltty to write to the display", timeout=20)
        wait_for(lambda: os.path.exists(self._socket_of(host)), "brltty's BrlAPI socket", timeout=20)
        return host

    @staticmethod
    def _socket_of(host):
        return "/var/lib/BrlAPI/" + host.lstrip(":")

    def _free_host(self):
        for number in range(50 + os.getpid() % 500, 1100):
            if not os.path.exists(self._socket_of(f":{number}")):
                return f":{number}"
        raise Failure("no free BrlAPI socket number")

    def _serve(self):
        connection, _ = self._listener.accept()
        connection.sendall(f"cells {CELLS}\n".encode())
        pending = {}
        with connection.makefile("rb") as stream, open(self.log, "w", encoding="utf-8") as log:
            for raw in stream:
                line = raw.decode("latin-1").rstrip("\r\n")
                kind, _, rest = line.partition(" ")
                if kind not in ("Visual", "Braille") or not rest.startswith('"'):
                    continue
                # brltty writes the text as UTF-8, its escapes byte by byte.
                value = _unquote(rest[1:-1]).encode("latin-1").decode("utf-8", "backslashreplace").rstrip()
                pending[kind] = value
                if kind == "Braille" and "Visual" in pending:
                    shown = (pending.pop("Visual"), pending.pop("Braille"))
                    with self._lock:
                        self.lines.append(shown)
                    log.write(f"{shown[0]}\n  {shown[1]}\n")
                    log.flush()

    def mark(self):
        with self._lock:
            return len(self.lines)

    def texts(self, since=0):
        with self._lock:
            return [text for text, _ in self.lines[since:]]

    def dots_of(self, text):
        """The dots brltty raised for the last line it showed as `text`."""
        with self._lock:
            return next(dots for shown, dots in reversed(self.lines) if shown == text)

    def expect(self, since, words, what, absent=(), timeout=10.0, or_words=None):
        """Waits until a line shown since mark `since` holds every one of the
        words (or of `or_words`), in that order, and checks that none of
        `absent` is on it. The line on the display at the mark counts: Orca
        does not write again what the display already shows."""
        def shown():
            for text in self.texts(max(since - 1, 0)):
                if in_order(text, words) or (or_words and in_order(text, or_words)):
                    return text
            return None

        try:
            line = wait_for(shown, what, timeout)
        except Failure:
            raise Failure(f"{what}: the braille display showed {self.texts(since)}, "
                          f"no line with {words} in that order")
        for word in absent:
            if word in line:
                raise Failure(f"{what}: {word!r} on the braille line {line!r}")
        return line

    def keep(self, folder, name):
        """Leaves every line shown, with its dots, in folder/name."""
        if os.path.exists(self.log):
            os.makedirs(folder, exist_ok=True)
            shutil.copy(self.log, os.path.join(folder, name))

