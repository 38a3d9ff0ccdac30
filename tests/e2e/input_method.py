# SPDX-License-Identifier: GPL-3.0-or-later
"""An input method of the test's own, on the input-method protocol of
wlroots desktops (zwp_input_method_v2, which sway carries): the side that
sends what the program's text input receives, spoken on the Wayland wire
itself, so that nothing stands between the test and the protocol's bytes.
Messages are the wire's own: the object, then size and opcode, then the
arguments (integers, and strings with their length and padding)."""

import os
import socket
import struct
import threading

from harness import check, wait_for

# The opcodes, in the order the protocols declare them.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
REGISTRY_BIND = 0
MANAGER_GET_INPUT_METHOD = 0
IM_COMMIT_STRING, IM_SET_PREEDIT, IM_DELETE_SURROUNDING, IM_COMMIT = 0, 1, 2, 3
IM_ACTIVATE, IM_DEACTIVATE, IM_SURROUNDING_TEXT, IM_CHANGE_CAUSE, IM_CONTENT_TYPE, IM_DONE, IM_UNAVAILABLE = range(7)
CAUSE = {0: "input method", 1: "other"}


def _string(value):
    data = (value if isinstance(value, bytes) else value.encode()) + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def _read_string(payload, at):
    (length,) = struct.unpack_from("<I", payload, at)
    return payload[at + 4:at + 4 + length - 1], at + 4 + length + (-length % 4)


class InputMethod:
    """Connected to the desktop's socket at PATH, bound to its seat; what
    the desktop says of the program's text input is kept as of its last
    "done"."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.lock = threading.Condition()
        self.next_id, self.objects, self.globals = 2, {}, {}
        self.active = self.unavailable = False
        self.dones = 0
        self.pending, self.state = {}, {}
        self.buffer = b""
        registry = self._new(self._registry)
        self._send(1, DISPLAY_GET_REGISTRY, struct.pack("<I", registry))
        self.objects[1] = self._display
        self._roundtrip()
        for interface in ("wl_seat", "zwp_input_method_manager_v2"):
            check(interface in self.globals, f"the desktop offers no {interface}")
        seat = self._bind(registry, "wl_seat", 1, lambda *_: None)
        manager = self._bind(registry, "zwp_input_method_manager_v2", 1, lambda *_: None)
        self.im = self._new(self._input_method)
        self._send(manager, MANAGER_GET_INPUT_METHOD, struct.pack("<II", seat, self.im))
        self._roundtrip()
        check(not self.unavailable, "the desktop has an input method already")
        threading.Thread(target=self._read_forever, daemon=True).start()

    # -- the wire -------------------------------------------------------------
    def _new(self, handler):
        made, self.next_id = self.next_id, self.next_id + 1
        self.objects[made] = handler
        return made

    def _send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

    def _bind(self, registry, interface, version, handler):
        made = self._new(handler)
        name, offered = self.globals[interface]
        self._send(registry, REGISTRY_BIND, struct.pack("<I", name) + _string(interface)
                   + struct.pack("<II", min(version, offered), made))
        return made

    def _read_one(self, buffer):
        while len(buffer) < 8 or len(buffer) < (struct.unpack_from("<II", buffer)[1] >> 16):
            data = self.sock.recv(65536)
            check(data, "the desktop closed the input method's connection")
            buffer += data
        obj, word = struct.unpack_from("<II", buffer)
        size = word >> 16
        self.objects.get(obj, lambda *_: None)(word & 0xFFFF, buffer[8:size])
        return buffer[size:]

    def _roundtrip(self):
        done = []
        callback = self._new(lambda opcode, payload: done.append(True))
        self._send(1, DISPLAY_SYNC, struct.pack("<I", callback))
        while not done:
            self.buffer = self._read_one(self.buffer)

    def _read_forever(self):
        try:
            while True:
                self.buffer = self._read_one(self.buffer)
        except Exception:  # the connection closed as the session ends
            pass

    # -- what the desktop says --------------------------------------------------
    def _display(self, opcode, payload):
        if opcode == 0:
            message, _ = _read_string(payload, 8)
            raise RuntimeError(f"the desktop refused the input method: {message.decode(errors='replace')}")

    def _registry(self, opcode, payload):
        if opcode == 0:
            (name,) = struct.unpack_from("<I", payload)
            interface, at = _read_string(payload, 4)
            (version,) = struct.unpack_from("<I", payload, at)
            self.globals[interface.decode()] = (name, version)

    def _input_method(self, opcode, payload):
        with self.lock:
            if opcode == IM_ACTIVATE:
                self.pending = {"active": True}
            elif opcode == IM_DEACTIVATE:
                self.pending = {"active": False}
            elif opcode == IM_SURROUNDING_TEXT:
                text, at = _read_string(payload, 0)
                self.pending.update(text=text, cursor=struct.unpack_from("<I", payload, at)[0])
            elif opcode == IM_CHANGE_CAUSE:
                self.pending["cause"] = CAUSE.get(struct.unpack_from("<I", payload)[0])
            elif opcode == IM_CONTENT_TYPE:
                self.pending["purpose"] = struct.unpack_from("<II", payload)[1]
            elif opcode == IM_DONE:
                self.dones += 1
                if "active" in self.pending:
                    self.active = self.pending.pop("active")
                    self.state = {}
                self.state.update(self.pending)
                self.pending = {}
            elif opcode == IM_UNAVAILABLE:
                self.unavailable = True
            self.lock.notify_all()

    # -- what the test does -----------------------------------------------------
    def send(self, commit=None, preedit=None, cursor=-1, delete=None):
        """One commit of the input method's: a preedit, a delete (bytes
        before, after), a string; texts may be bytes of any kind."""
        with self.lock:
            if commit is not None:
                self._send(self.im, IM_COMMIT_STRING, _string(commit))
            if preedit is not None:
                self._send(self.im, IM_SET_PREEDIT, _string(preedit) + struct.pack("<ii", cursor, cursor))
            if delete is not None:
                self._send(self.im, IM_DELETE_SURROUNDING, struct.pack("<II", *delete))
            self._send(self.im, IM_COMMIT, struct.pack("<I", self.dones))

    def told(self, what):
        """Waits until the desktop has told the input method what WHAT
        says, as of a "done": a dict of text, cursor, cause, purpose, or a
        test of the whole."""
        def holds():
            with self.lock:
                if callable(what):
                    return what(dict(self.state))
                return all(self.state.get(key) == value for key, value in what.items())
        wait_for(holds, f"the input method to be told {what} (it was told {self.state})", 10)

    def is_active(self):
        with self.lock:
            return self.active


def socket_of(session):
    return os.path.join(os.environ["XDG_RUNTIME_DIR"], session.socket)
