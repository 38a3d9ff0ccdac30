# SPDX-License-Identifier: GPL-3.0-or-later
"""Debian's own screen reader, Orca, with speech-dispatcher and espeak-ng,
started inside a scenario's session, with every utterance it speaks
recorded: the logging output module in speech/ writes each one, with its
language, before espeak-ng gets it."""

import json
import os
import re
import shutil
import subprocess
import time

from braille import BrailleDisplay
from harness import Failure, in_order, wait_for

SPEECH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech")
HUNGARIAN_GRADE_1 = "/usr/share/liblouis/tables/hu-hu-g1.ctb"


def _normal(text):
    return re.sub(r"\s+", " ", text).strip()


class ScreenReader:
    def __init__(self, session, locale="hu_HU.UTF-8", contracted=False):
        self.session, self.locale, self.contracted = session, locale, contracted
        self.work = os.path.join(session.work, "reader")
        self.heard_log = os.path.join(self.work, "heard.log")
        self.debug_log = os.path.join(self.work, "orca-debug.log")
        self.errors_log = os.path.join(self.work, "orca-errors.log")
        self.braille = BrailleDisplay(session, os.path.join(self.work, "braille"))

    def start(self):
        conf = os.path.join(self.work, "conf")
        os.makedirs(os.path.join(conf, "modules"))
        open(self.heard_log, "w").close()
        for name, target in (("speechd.conf", "speechd.conf"), ("kelmaro-log.conf", "modules/kelmaro-log.conf")):
            with open(os.path.join(SPEECH, name)) as source:
                text = source.read().replace("@WORK@", self.work).replace("@HEARD@", self.heard_log)
            with open(os.path.join(conf, target), "w") as out:
                out.write(text)
        socket = os.path.join(self.work, "speechd.sock")
        brlapi_host = self.braille.start()
        self._write_prefs(os.path.join(self.work, "prefs"))
        # Orca's preferences, speech-dispatcher's state and the locale are
        # the scenario's own, whatever the machine has.
        env = dict(self.session.env, LANG=self.locale, LC_ALL=self.locale, HOME=self.work,
                   XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                   XDG_DATA_HOME=os.path.join(self.work, "data"),
                   XDG_CACHE_HOME=os.path.join(self.work, "cache"),
                   SPEECHD_ADDRESS="unix_socket:" + socket, BRLAPI_HOST=brlapi_host, BRLAPI_AUTH="none")
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session._spawn(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", conf,
                             "--communication-method", "unix_socket", "--socket-path", socket], env=env, **quiet)
        wait_for(lambda: os.path.exists(socket), "speech-dispatcher's socket")
        # What Orca says of itself besides, kept with its log.
        with open(self.errors_log, "w") as errors:
            self.session._spawn(["orca", "--user-prefs", os.path.join(self.work, "prefs"),
                                 "--debug-file", self.debug_log], env=env, stdout=subprocess.DEVNULL,
                                stderr=errors)
        # Orca says it is on once it has connected to speech and the bus.
        # Orca 48 on a busy machine has taken more than 30 s to start.
        try:
            wait_for(lambda: self.heard(), "Orca to speak", timeout=90)
        except Failure:
            with open(self.errors_log, errors="replace") as errors:
                said = errors.read().strip().splitlines()[-3:]
            raise Failure(f"Orca did not speak within 90 s; the last it wrote: {said}")

    def _write_prefs(self, folder):
        """Orca's defaults (braille on, uncontracted), or Hungarian grade-1
        contracted braille, as a braille reader would set it."""
        if not self.contracted:
            return
        os.makedirs(folder, exist_ok=True)
        general = {"enableBraille": True, "enableContractedBraille": True,
                   "brailleContractionTable": HUNGARIAN_GRADE_1}
        with open(os.path.join(folder, "user-settings.conf"), "w") as prefs:
            json.dump({"general": general, "pronunciations": {}, "keybindings": {},
                       "profiles": {"default": {"profile": ["Default", "default"]}}}, prefs)

    def keep(self, folder):
        """Leaves what was spoken and shown, and Orca's own log, for a look afterwards."""
        os.makedirs(folder, exist_ok=True)
        prefix = "contracted-" if self.contracted else ""
        self.braille.keep(folder, prefix + "braille-shown.log")
        for log, name in ((self.heard_log, prefix + "screen-reader-heard.log"),
                          (self.debug_log, prefix + "orca-debug.log"),
                          (self.errors_log, prefix + "orca-errors.log")):
            if os.path.exists(log):
                shutil.copy(log, os.path.join(folder, name))

    def heard(self, since=0):
        """Everything spoken after utterance number `since`, as (language, text)."""
        # speech-dispatcher 0.12 (Debian 13) hands the output module some
        # key echoes as bytes that are not text (seen: a typed "9" as
        # b"\xd0\xc1\x0f\x88KV"); they are kept visible, escaped, and the
        # rest is read as the UTF-8 it is.
        # An utterance a line, "language|text", ended by a newline alone:
        # those bytes may hold a vertical tab or a form feed, which
        # splitlines() would take for line ends, so that a count taken as a
        # mark and the list it is applied to would drift apart by a line. A
        # line without the language prefix goes on the utterance before it.
        with open(self.heard_log, encoding="utf-8", errors="backslashreplace") as log:
            utterances = []
            for line in log.read().split("\n"):
                language, bar, text = line.partition("|")
                if bar and re.fullmatch(r"[a-z]{2,3}(-[A-Za-z]+)?", language):
                    utterances.append((language, text))
                elif utterances and line:
                    utterances[-1] = (utterances[-1][0], utterances[-1][1] + "\n" + line)
        return utterances[since:]

    def mark(self):
        return len(self.heard())

    def texts(self, since):
        return [_normal(text) for _, text in self.heard(since)]

    def expect(self, since, phrases, absent=(), what="", timeout=10.0):
        """Waits until the phrases have been spoken, in that order, after
        `since`; then, once speech has gone quiet, checks that each was
        spoken exactly once, in the Hungarian voice, and nothing of `absent`."""
        def spoken():
            return " | ".join(self.texts(since))

        try:
            wait_for(lambda: in_order(spoken(), phrases), what, timeout)
        except Failure:
            raise Failure(f"{what}: Orca said {self.texts(since)}, not {phrases} in that order")
        self.quiet()
        text = spoken()
        for phrase in phrases:
            count = text.count(phrase)
            if count != 1:
                raise Failure(f"{what}: {phrase!r} spoken {count} times in {self.texts(since)}")
        for phrase in absent:
            if phrase in text:
                raise Failure(f"{what}: {phrase!r} spoken in {self.texts(since)}")
        for language, utterance in self.heard(since):
            if any(phrase in _normal(utterance) for phrase in phrases) and language != "hu":
                raise Failure(f"{what}: {utterance!r} spoken in the {language!r} voice")
        return self.texts(since)

    def idle(self, period=0.5, timeout=20.0):
        """Waits until Orca has handled all it was sent: nothing new spoken,
        and nothing new in its debug log, where it writes each event and
        key as it takes it, for `period` seconds."""
        def sizes():
            return self.mark(), os.path.getsize(self.debug_log) if os.path.exists(self.debug_log) else 0
        deadline = time.monotonic() + timeout
        last, since = sizes(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = sizes()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= period:
                return
        raise Failure(f"Orca was still busy after {timeout:.0f} s")

    def quiet(self, period=1.0, timeout=10.0):
        """Waits until nothing new has been spoken for `period` seconds."""
        deadline = time.monotonic() + timeout
        count, since = self.mark(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.mark()
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= period:
                return
