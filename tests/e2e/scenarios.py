# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end scenarios: each starts its own X server or Wayland
compositor, runs the built kelmaro, drives it with real input and reads it
back.

    scenarios.py KELMARO SHOTS_DIR SCENARIO
"""

import os
import signal
import subprocess
import sys
import time

from answer_forms import typable
from layout import places
from harness import CONTROLS, Failure, Session, Skip, bounding, check, wait_for, with_timeout
import wayland
import wayland_gnome
import wayland_shared

GOOD, WRONG = "Jó válasz!", "Rossz válasz!"
START_HELP = "Osztást gyakorolhatsz, nyomj Entert az első feladatért!"


class Score:
    def __init__(self):
        self.attempts = self.good = self.wrong = 0

    def rating(self):
        # Divide, then multiply, then round half to even (Python's round).
        return f"{round(self.good / self.attempts * 100.0) if self.attempts else 0} %"


def start_state(s):
    # Named with the start help after its text, for the braille display.
    check(s.text("Button1") == "Kezdés! " + START_HELP and s.enabled("Button1"),
          f"start button at start: {s.text('Button1')!r}")
    check(s.text("Button2") == "Ellenőrzés!" and not s.enabled("Button2"), "check button disabled at start")
    check(s.focused() == "Button1", "focus at start")
    # Read as a screen reader reads it: the ":" with its word.
    check([s.text(n) for n in ("Label1", "Label2", "Label3", "Label4")] == ["0", "osztva", "0", "="], "0 : 0 =")
    check([s.text(n) for n in ("Label6", "Label7", "Label8", "Label9")] == ["0", "0", "0", "0 %"], "score at start")
    check(s.text("Label5") == "" and s.text("Label15") == "", "no verdict at start")
    check(s.text("Edit1") == "", "answer box empty")
    check(not s.showing("Image1") and not s.showing("Image2"), "no picture at start")
    x, y, w, h = s.client_rect()
    check((w, h) == (800, 500), f"client area {w}x{h}")
    layout = places()
    for name in ("Button1", "Button2", "Edit1", "Label1", "Label15", "Label14"):
        cx, cy, cw, ch = s.rect(name)
        check((cx - x, cy - y) == layout[name][:2], f"{name} at {(cx - x, cy - y)}")
    check(s.rect("Button1")[2:] == layout["Button1"][2:], "button size")
    check(s.rect("Edit1")[2:] == layout["Edit1"][2:], f"answer box size {s.rect('Edit1')[2:]}")
    # The digits' line in its pixels, whatever density the desktop says.
    check(s.rect("Label1")[3] == 137, f"digits line {s.rect('Label1')[3]} px high")


def new_exercise(s, score, how):
    if how == "touch":
        s.tap("Button1")
    elif how == "keyboard":
        check(s.focused() in ("Button1", None), "focus before a new exercise")
        if s.focused() is None:
            s.key("Tab")
            wait_for(lambda: s.focused() == "Button1", "Tab to reach the start button")
        s.key("Return")
    else:
        s.click("Button1")
    score.attempts += 1
    wait_for(lambda: s.text("Label6") == str(score.attempts), "the attempt to be counted")
    wait_for(lambda: s.focused() == "Edit1", "the answer box to take the focus")
    check(s.text("Button1") == "Új számok!", "start button renamed")
    check(not s.enabled("Button1") and s.enabled("Button2"), "buttons after a draw")
    check(s.text("Edit1") == "" and s.text("Label5") == "" and s.text("Label15") == "", "cleared after a draw")
    check(not s.showing("Image1") and not s.showing("Image2"), "pictures hidden after a draw")
    dividend, divisor = int(s.text("Label1")), int(s.text("Label3"))
    check(divisor > 0 and dividend % divisor == 0, f"{dividend} : {divisor}")
    return dividend, divisor


def answer_and_check(s, score, exercise, typed, how, typed_in=lambda: None, before_press=lambda: None,
                     judged=lambda: None):
    dividend, divisor = exercise
    if how == "touch":
        for digit in typed:
            tap_on_keyboard(s, digit)
    else:
        s.type(typed)
    wait_for(lambda: s.text("Edit1") == typed, f"the answer box to hold {typed!r}")
    typed_in()
    if how == "touch":
        before_press()
        s.tap("Button2")
    elif how == "keyboard":
        s.key("Tab")
        wait_for(lambda: s.focused() == "Button2", "Tab to reach the check button")
        before_press()
        s.key("Return")
    else:
        before_press()
        s.click("Button2")
    good = typed == str(dividend // divisor)
    if good:
        score.good += 1
    else:
        score.wrong += 1
    wait_for(lambda: s.text("Label5") == (GOOD if good else WRONG), "the verdict")
    check(s.text("Label15") == f"{dividend} osztva {divisor} egyenlő {dividend // divisor}", "solution line")
    check((s.text("Label7"), s.text("Label8")) == (str(score.good), str(score.wrong)), "good and wrong counts")
    check(s.text("Label9") == score.rating(), f"rating {s.text('Label9')} != {score.rating()}")
    check(s.showing("Image1") == good and s.showing("Image2") == (not good), "the matching picture")
    check(s.enabled("Button1") and not s.enabled("Button2"), "buttons after a check")
    check(s.text("Edit1") == typed, "the typed answer stays")
    check(s.focused() is None, f"no control has the focus after a check, but {s.focused()} has")
    judged()
    if how == "touch":
        return
    # Enter now clicks nothing.
    before = s.snapshot()
    s.key("Return")
    s.settle()
    check(s.snapshot() == before, "Enter after a check changed something")


def typed_before_start(s):
    """Typed into the answer box before the first exercise: the draw clears
    it (new_exercise checks)."""
    s.key("Tab")
    wait_for(lambda: s.focused() == "Edit1", "Tab to the answer box")
    s.type("12")
    wait_for(lambda: s.text("Edit1") == "12", "typing before start")
    s.key("Tab")
    wait_for(lambda: s.focused() == "Button1", "Tab skips the disabled check button")


def enter_in_answer_box(s, score):
    """Enter, either key, in the answer box checks nothing."""
    s.key("Return")
    s.key("KP_Enter")
    s.settle()
    check(s.text("Label5") == "" and s.text("Label15") == "" and s.enabled("Button2"),
          "Enter in the answer box checked")
    check((s.text("Label7"), s.text("Label8")) == (str(score.good), str(score.wrong)),
          "Enter in the answer box counted")


def clicks_do_nothing(s):
    """A click on each text and picture that shows changes nothing."""
    for name in ["Label%d" % i for i in range(1, 16)] + ["Image1", "Image2"]:
        x, y, w, h = s.rect(name)
        if not s.showing(name) or w == 0:
            continue
        before = s.snapshot()
        s.click(name, dx=1, dy=1)
        s.settle()
        check(s.snapshot() == before, f"clicking {name} changed something")


def play(s, how):
    """A round for each way of typing an answer that a keyboard can type,
    the right one first. By keyboard, text typed before the start and Enter
    in the answer box on the way; by mouse on X11, clicks on what is no
    control before the start, after a draw and after each verdict of the
    first two rounds (on Wayland the test's pointer moves by steps, and
    seventy clicks more are seventy chances of a step lost)."""
    score = Score()
    clicks = how == "mouse" and not isinstance(s, wayland.WaylandSession)
    if how == "mouse" and isinstance(s, wayland.WaylandSession):
        s.pointer_clicks_land()
    if how == "keyboard":
        typed_before_start(s)
    elif clicks:
        clicks_do_nothing(s)
    for round_ in range(len(typable(1))):
        exercise = new_exercise(s, score, how)
        if clicks and round_ < 2:
            clicks_do_nothing(s)
        _, typed, _ = typable(exercise[0] // exercise[1])[round_]
        typed_in = (lambda: enter_in_answer_box(s, score)) if how == "keyboard" and round_ == 0 else lambda: None
        judged = (lambda: clicks_do_nothing(s)) if clicks and round_ < 2 else lambda: None
        answer_and_check(s, score, exercise, typed, how, typed_in=typed_in, judged=judged)
        if round_ == 0:
            s.screenshot(f"{how}-good")
        if round_ == 1:
            s.screenshot(f"{how}-wrong")


def tap_on_keyboard(s, label):
    """A tap on a key of GNOME's on-screen keyboard."""
    before = s.text("Edit1")
    s.tap_at(*middle(wait_for(lambda: s.keyboard_key(label), f"the keyboard's key {label}")))
    wait_for(lambda: s.text("Edit1") == before + label, f"{label} from the keyboard in the answer box")


def middle(xywh):
    x, y, w, h = xywh
    return round(x + w / 2), round(y + h / 2)


def rounds_by_touch(s):
    """A child with only a touchscreen: GNOME's on-screen keyboard on, no
    key pressed anywhere, three rounds, the second wrong. A tap on the start
    button brings the keyboard up on its digits, with no swipe. While it is
    up, the exercise, the box and the check button are clear of it; after
    the check it is gone, and the verdict, the solution and the face are in
    view."""
    score = Score()
    check(not s.keyboard()[0], "the on-screen keyboard up before anything was tapped")
    s.follow_window()

    for round_, good in enumerate((True, False, True)):
        exercise = new_exercise(s, score, "touch")
        wait_for(lambda: s.keyboard()[0], "the on-screen keyboard to come up with no swipe")
        # Up, and still.
        wait_for(lambda: s.keyboard() == s.keyboard(), "the on-screen keyboard to settle", 5)
        _, (_, top, _, _) = s.keyboard()
        # (maliit's number pad is found by its place: there a letter typed
        # in place of a digit would tell.)
        check(s.keyboard_key("7") and not s.keyboard_key("q"), "the keyboard shows letters, not digits")
        left, window_top = s.follow_window()
        for name in ("Label1", "Label2", "Label3", "Label4", "Edit1", "Button2"):
            x, y, w, h = s.rect(name)
            check(window_top + y + h <= top, f"{name} under the on-screen keyboard (its top at {top})")
        print(f"round {round_ + 1}: keyboard from y {top:.0f}, the window's client area at {(left, window_top)}, "
              f"the check button's bottom at {window_top + sum(s.rect('Button2')[1::2])}")
        quotient = exercise[0] // exercise[1]
        answer_and_check(s, score, exercise, str(quotient if good else quotient + 1), "touch")
        wait_for(lambda: not s.keyboard()[0], "the on-screen keyboard to go after the check")
        time.sleep(0.5)  # and the window back where it was
        left, window_top = s.follow_window()
        for name in ("Label5", "Label15", "Image1" if good else "Image2"):
            x, y, w, h = s.rect(name)
            check(0 <= window_top + y and window_top + y + h <= s.size[1], f"{name} off the screen")
        s.screenshot(f"touch-{round_ + 1}")
        if s.compositor == "sway" and round_ == 0:
            # The window loses the keyboard and gets it back, which a
            # wlroots desktop tells every text input of the window's.
            s.sway("workspace", "2")
            time.sleep(0.5)
            s.sway("workspace", "1")
            time.sleep(0.5)
    most, made = s.text_inputs_enabled()
    check(most <= 1, f"{most} text inputs enabled at once on the seat")
    print(f"text inputs of version 3 made: {made}, enabled at once: at most {most}")


def input_method_on_the_wire(s):
    """An input method of the test's own on sway's input-method protocol
    (input_method.py) types into the answer box through the program's text
    input, and is told what the box then holds, with the cause: commits, a
    preedit committed, deletes around ő and ű and past either end, bytes
    that are not UTF-8, a text past the protocol's 4,000 bytes, a preedit
    the check takes away, then a right answer judged right."""
    if wayland_shared.qt_version() < (6, 8):
        raise Skip("the program's Qt types through no text-input protocol of its own")
    from input_method import InputMethod, socket_of
    im = InputMethod(socket_of(s))
    score = Score()
    exercise = new_exercise(s, score, "mouse")
    wait_for(im.is_active, "the text input to be enabled for the box")
    im.told({"text": b"", "cursor": 0, "purpose": 2})  # digits
    steps = (  # what the input method sends; the box then; the text it is told
        (dict(commit="7"), "7", "7"),
        (dict(preedit="5", cursor=1), "7", "7"),
        (dict(commit="5"), "75", "75"),
        (dict(delete=(1, 0)), "7", "7"),
        (dict(commit="őű"), "7őű", "7őű"),
        (dict(delete=(2, 0)), "7ő", "7ő"),
        (dict(delete=(1, 0)), "7ő", "7ő"),  # half of ő is no letter
        (dict(delete=(0, 100)), "7ő", "7ő"),
        (dict(delete=(100, 0), commit="8"), "8", "8"),
        (dict(commit=b"6\xff"), "8", "8"),
        (dict(commit=b"\xed\xa0\x80"), "8", "8"),
    )
    for sent, box, told in steps:
        im.send(**sent)
        wait_for(lambda: s.text("Edit1") == box, f"the box to hold {box!r} after {sent} (it holds "
                 f"{s.text('Edit1')!r})", 10)
        im.told({"text": told.encode(), "cursor": len(told.encode()), "cause": "input method"})
    # Past 4,000 bytes: the text around the cursor, whole letters. (One
    # commit: a second one sent before the desktop has the program's answer
    # to the first is applied, but not answered, as the protocol has it.)
    im.send(commit="1" * 3990 + "ő" * 10)
    long = "8" + "1" * 3990 + "ő" * 10
    wait_for(lambda: s.text("Edit1") == long, "the box to hold 4,011 bytes", 10)

    def around(state):
        text = state.get("text", b"")
        return (3990 <= len(text) <= 4000 and text.endswith("ő".encode() * 10)
                and state.get("cursor") == len(text) and long.encode().endswith(text))
    im.told(around)
    im.send(delete=(2, 0))
    wait_for(lambda: s.text("Edit1") == long[:-1], "one ő deleted from 4,011 bytes", 10)
    im.send(delete=(100000, 0), commit="9")
    wait_for(lambda: len(s.text("Edit1")) < len(long) - 3000, "the text the input method knows deleted", 10)
    # What is being composed when the box is left is not the answer.
    im.send(delete=(100000, 0))
    wait_for(lambda: s.text("Edit1") == "", "the box emptied", 10)
    wrong = str(exercise[0] // exercise[1] + 1)
    im.send(commit=wrong)
    im.send(preedit="2", cursor=1)
    im.told({"text": wrong.encode()})
    s.click("Button2")
    wait_for(lambda: not im.is_active(), "the text input to be disabled after the check")
    check(s.text("Edit1") == wrong, f"the box holds {s.text('Edit1')!r} after the check, not {wrong}")
    wait_for(lambda: s.text("Label5") != "", "the verdict")
    # A new exercise is the program's own change; the answer typed through
    # the input method is judged.
    score.wrong += 1
    exercise = new_exercise(s, score, "mouse")
    wait_for(im.is_active, "the text input to be enabled again")
    im.told({"text": b"", "cause": "other"})
    answer = str(exercise[0] // exercise[1])
    im.send(commit=answer)
    wait_for(lambda: s.text("Edit1") == answer, "the answer typed", 10)
    s.click("Button2")
    wait_for(lambda: s.text("Label5") != "", "the verdict")
    check((s.text("Label7"), s.text("Label8")) == ("1", "1"), "one right, one wrong")


def desktop_stopped(s):
    """The desktop stops for 5 s (busy, or stopped) just after the child
    tapped a digit: the program goes on answering (its accessibility
    interface is served by the thread that paints), the check a screen
    reader presses meanwhile is made, and once the desktop goes on, the
    keyboard goes, and the next round by touch types every digit once."""
    score = Score()
    exercise = new_exercise(s, score, "touch")
    wait_for(lambda: s.keyboard()[0], "the on-screen keyboard to come up with no swipe")
    quotient = exercise[0] // exercise[1]
    typed = str(quotient)[0]
    tap_on_keyboard(s, typed)
    os.kill(s.shell.pid, signal.SIGSTOP)
    stopped = time.monotonic()
    try:
        s.control("Button2").queryAction().doAction(0)
        verdict = GOOD if typed == str(quotient) else WRONG
        wait_for(lambda: s.text("Label5") == verdict, "the verdict while the desktop is stopped", 3)
        answered = time.monotonic() - stopped
        check(s.text("Edit1") == typed, "the typed digit kept")
        time.sleep(max(0.0, 5 - (time.monotonic() - stopped)))
    finally:
        os.kill(s.shell.pid, signal.SIGCONT)
    print(f"verdict read {answered:.2f} s after the desktop stopped, which went on after 5 s")
    if typed == str(quotient):
        score.good += 1
    else:
        score.wrong += 1
    wait_for(lambda: not s.keyboard()[0], "the on-screen keyboard to go after the check")
    exercise = new_exercise(s, score, "touch")
    wait_for(lambda: s.keyboard()[0], "the on-screen keyboard to come up again")
    answer_and_check(s, score, exercise, str(exercise[0] // exercise[1]), "touch")
    most, made = s.text_inputs_enabled()
    check(most <= 1, f"{most} text inputs enabled at once on the seat")


def rounds_by_keyboard(s):
    play(s, "keyboard")


def rounds_by_mouse(s):
    play(s, "mouse")


def placement(s):
    """Where the window opens, once the start state is as it should be."""
    start_state(s)
    # A window manager frames the window a little after it appears, and the
    # program centres it again once it knows the frame: give that a moment.
    def belongs(outer):
        if s.expected_at:
            return s.expected_at
        # Framed by openbox: the bounding box of the monitors, the outer
        # size as openbox made it, each half truncated.
        width, height, left, top = bounding(s.monitors)
        return (left + (width - outer[2]) // 2, top + (height - outer[3]) // 2)

    def settled():
        outer = s.outer_rect()
        return outer if outer[:2] == belongs(outer) else None
    try:
        outer = wait_for(settled, "the framed window to be centred", timeout=5)
    except Failure:
        outer = s.outer_rect()
        raise Failure(f"outer rectangle {outer[2]}x{outer[3]} at {outer[:2]}, centred it belongs at {belongs(outer)}")
    if s.wm:
        check(outer != s.client_rect(), "the window manager framed the window")
    s.screenshot("placement")


def screen_reader(s):
    """What a screen reader gets: what each control is and holds, each score
    value labelled by its caption, news of every changed text, and the
    lesson in the descriptions and names of what takes the focus."""
    import pyatspi
    from gi.repository import GLib

    roles = {n: s.control(n).getRole() for n in CONTROLS}
    for name in CONTROLS:
        want = (pyatspi.ROLE_PUSH_BUTTON if name.startswith("Button") else
                pyatspi.ROLE_TEXT if name == "Edit1" else
                pyatspi.ROLE_IMAGE if name.startswith("Image") else pyatspi.ROLE_LABEL)
        check(roles[name] == want, f"{name} is a {s.control(name).getRoleName()}")
    check([s.text(n) for n in ("Label10", "Label11", "Label12", "Label13", "Label14")]
          == ["Próbálkozások száma:", "Jó válaszok száma:", "Rossz válaszok száma:", "Értékelés:",
              "Kelmaro osztásgyakorló · készítette a Kelmaro csapata, 2026"], "the captions and the credit line")
    check(s.control("Edit1").name == "Válasz", "the answer box has no Hungarian name")
    check(s.control("Image1").name.startswith("Jó válasz"), "the thumbs-up face has no name")
    check(s.control("Image2").name.startswith("Rossz válasz"), "the doubtful face has no name")
    for value, caption in (("Label6", "Label10"), ("Label7", "Label11"), ("Label8", "Label12"), ("Label9", "Label13")):
        labelled_by = [r.getTarget(0).name for r in s.control(value).getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        check(labelled_by == [s.text(caption)], f"{value} labelled by {labelled_by}")

    heard = []
    listener = lambda event: heard.append(event.source.name)
    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name")
    # The program learns of a new listener over the bus; give it a moment.
    pump_until = time.monotonic() + 1.0
    while time.monotonic() < pump_until:
        GLib.MainContext.default().iteration(False)
    try:
        score = Score()
        exercise = new_exercise(s, score, "keyboard")
        told = f"{exercise[0]} osztva {exercise[1]}"
        check(s.control("Edit1").description == told, f"the answer box tells {s.control('Edit1').description!r}")
        check(s.control("Edit1").name == "Válasz, " + told, f"the answer box is named {s.control('Edit1').name!r}")
        answer_and_check(s, score, exercise, str(exercise[0] // exercise[1]), "keyboard")
        expected = {GOOD, f"{exercise[0]} osztva {exercise[1]} egyenlő {exercise[0] // exercise[1]}", "1", "100 %"}

        def all_heard():
            while GLib.MainContext.default().iteration(False):
                pass
            return expected <= set(heard) and heard.count(GOOD) == 1
        try:
            wait_for(all_heard, "the reader to hear the changes", timeout=5)
        except Failure:
            raise Failure(f"the reader heard {heard}, not each of {expected} (the verdict once)")
        summary = f"{GOOD} {told} egyenlő {exercise[0] // exercise[1]}. Értékelés 100 %"
        # The result is the name of a part of the window that has the
        # reader's focus; the window keeps its title alone.
        result = s.result()
        check(result.name == summary, f"the result tells {result.name!r}")
        check(result.getState().contains(pyatspi.STATE_FOCUSED), "the result does not have the focus")
        check(result.getRole() == pyatspi.ROLE_FILLER, f"the result is a {result.getRoleName()}")
        check(s.window.description == "", f"the window tells {s.window.description!r} besides")
        check(s.control("Edit1").description == summary, "the answer box does not tell the result again")
        check(s.control("Edit1").name == "Válasz, " + summary, f"the answer box is named {s.control('Edit1').name!r}")
        check(s.window.getRole() == pyatspi.ROLE_FRAME, f"the window is a {s.window.getRoleName()}")
        status = s.status_bar()
        check(status.getRole() == pyatspi.ROLE_STATUS_BAR, f"the score is a {status.getRoleName()}")
        check(status.name == "Próbálkozások száma 1. Jó válaszok száma 1. Rossz válaszok száma 0. Értékelés 100 %",
              f"the status bar says {status.name!r}")
    finally:
        pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-name")


ORCA_TITLE, ORCA_STATUS = "Insert+KP_Enter", "Insert+KP_Enter Insert+KP_Enter"
ORCA_WHERE_AM_I = "KP_Enter"
ORCA_REVIEW_ALL, ORCA_REVIEW_OFF = "KP_Add KP_Add", "KP_Subtract"
FACES = {True: "Jó válasz, mosolygó arc", False: "Rossz válasz, kételkedő"}


def orca_command(s, keys):
    """Orca's own keys, a double press as one: Orca tells it by the gap.
    Sent once Orca is idle; returns a check to call once Orca has answered,
    which fails, saying so, where the keys reached the program instead
    (the accessibility bridge hands a key on when the reader does not
    answer in time: seen on a heavily loaded machine)."""
    s.reader.idle()
    before = (s.text("Label6"), s.text("Label5"))

    def taken():
        attempts, verdict = s.text("Label6"), s.text("Label5")
        if attempts != before[0]:
            raise Failure(f"Orca did not take {keys}: the program drew an exercise")
        if verdict != before[1]:
            raise Failure(f"Orca did not take {keys}: the program checked the answer")

    s.chords(*keys.split())
    return taken


def screen_reader_orca(s):
    """A whole session by ear and by braille with Orca, as a child who
    cannot see does it: the start, the title, the score at any time from the
    status bar, rounds by keyboard and by mouse with the exercise, the
    verdict, what was typed when wrong, the solution and the rating each
    heard once and shown on the braille display, the result again at
    where-am-I and back in the answer box, and the screen's review with
    "osztva" and the face that shows."""
    reader, braille = s.reader, s.reader.braille
    # From the window's title on, the last one before the start button: a
    # desktop's shell may have been heard before (on GNOME, the overview's
    # search that started it).
    def window_named():
        texts = reader.texts(0)
        button = next((i for i, t in enumerate(texts) if "Kezdés!" in t), None)
        titles = [i for i, t in enumerate(texts[:button]) if "Kelmaro" in t] if button is not None else []
        return titles[-1:]
    (opened,) = wait_for(window_named, "Orca to name the window, then the start button", timeout=30)
    heard = reader.expect(opened, ["Kelmaro", "Kezdés!", START_HELP, "gomb"], ["kettőspont"],
                          what="the window appearing")
    print(f"start: {heard}")
    print("start, braille: " + braille.expect(0, ["Kezdés!", START_HELP], "the start help in braille"))

    def command(keys, phrases, what, absent=("kettőspont",), timeout=10.0, shown=None):
        reader.quiet(0.5)
        mark, lines = reader.mark(), braille.mark()
        taken = orca_command(s, keys)
        try:
            heard = reader.expect(mark, phrases, absent, what=what, timeout=timeout)
        finally:
            taken()
        print(f"{what}: {heard}")
        if shown:
            print(f"{what}, braille: " + braille.expect(lines, shown, what + " in braille"))
        return heard

    def status(score):
        # The role's word differs ("állapotsor" in Orca 43, "status bar" in
        # Orca 48); the counts with their numbers are what matter.
        counts = [f"Próbálkozások száma {score.attempts}", f"Jó válaszok száma {score.good}",
                  f"Rossz válaszok száma {score.wrong}"]
        command(ORCA_STATUS, counts + ["Értékelés " + score.rating().replace(" %", " százalék")],
                f"read status bar after {score.attempts} attempts",
                shown=counts + ["Értékelés " + score.rating()])

    command(ORCA_TITLE, ["Kelmaro"], "read title")
    score = Score()
    status(score)

    rounds = (("keyboard", "good"), ("keyboard", "decimal"), ("mouse", "good"), ("mouse", "wrong"))
    for number, (how, kind) in enumerate(rounds):
        def to_start_button():
            if s.focused() == "Edit1":
                s.key("Tab")  # back from the box to the start button
                wait_for(lambda: s.focused() == "Button1", "Tab to reach the start button")
        if how == "mouse" and rounds[number - 1][0] != "mouse" and isinstance(s, wayland.WaylandSession):
            # After the keyboard's rounds: a shell that takes no pointer
            # buttons leaves the rest of the walk undone, not failed. The
            # probe clicks the answer box from the start button.
            to_start_button()
            s.pointer_clicks_land()
        to_start_button()
        reader.quiet(0.5)
        mark, lines = reader.mark(), braille.mark()
        exercise = new_exercise(s, score, how)
        dividend, divisor = exercise
        told = f"{dividend} osztva {divisor}"
        quotient = dividend // divisor
        solution = f"{told} egyenlő {quotient}"
        heard = reader.expect(mark, ["Válasz", told, "szerkesztőmező"], [GOOD, WRONG, solution],
                              what=f"{how}, new exercise")
        print(f"{how}, new exercise {dividend} : {divisor}: {heard}")
        print(f"{how}, new exercise, braille: "
              + braille.expect(lines, ["Válasz", told], f"{how}, the exercise in braille", [GOOD, WRONG]))

        typed = {"good": str(quotient), "decimal": f"{quotient},0", "wrong": str(quotient + 1)}[kind]
        good = kind == "good"
        marks = []

        def typed_shown():
            # The answer beside the exercise, as the child types it, read
            # before the child moves on.
            print(f"{how}, typed, braille: "
                  + braille.expect(lines, ["Válasz", told, typed], f"{how}, {typed!r} typed, in braille"))

        def about_to_press():
            reader.quiet(0.5)
            marks.append((reader.mark(), braille.mark()))

        verdict = GOOD if good else WRONG
        told_typed = [] if good else [f"A válaszod {typed} volt"]

        def judged():
            rating = score.rating().replace(" %", " százalék")
            phrases = [verdict] + told_typed + [solution, f"Értékelés {rating}"]
            heard = reader.expect(marks[0][0], phrases, ["szerkesztőmező", "kettőspont"],
                                  what=f"{how}, {kind} answer checked")
            print(f"{how}, {kind} answer {typed!r}: {heard}")
            result = [verdict] + told_typed + [solution, f"Értékelés {score.rating()}"]
            print(f"{how}, {kind} answer, braille: "
                  + braille.expect(marks[0][1], result, f"{how}, the result in braille"))
            marks.append((reader.mark(), braille.mark()))

        answer_and_check(s, score, exercise, typed, how, typed_in=typed_shown, before_press=about_to_press,
                         judged=judged)
        # Enter after the check presses nothing, and nothing is told again.
        reader.quiet(0.5)
        again = [t for t in reader.texts(marks[1][0]) if t not in ("enter", "return")]
        check(not again, f"{how}: after the check, Enter made Orca say {again}")

        if number == 0 or kind == "wrong":
            # Where am I, right after the check: the result again.
            command(ORCA_WHERE_AM_I, [verdict] + told_typed + [solution], "where am I after the check",
                    shown=[verdict] + told_typed + [solution])
        status(score)
        if how == "keyboard":
            review(s, reader, told, typed, solution, good)
        if kind == "decimal":
            # Back in the box, the result is heard again, not the exercise
            # as if it were still to be solved.
            s.key("Tab")
            wait_for(lambda: s.focused() == "Button1", "Tab to the start button")
            reader.quiet(0.5)
            mark, lines = reader.mark(), braille.mark()
            s.key("Tab")
            wait_for(lambda: s.focused() == "Edit1", "Tab back to the answer box")
            heard = reader.expect(mark, ["Válasz", WRONG, f"A válaszod {typed} volt", solution, "szerkesztőmező"],
                                  ["kettőspont"], what="Tab back to the answer box")
            print(f"Tab back to the answer box: {heard}")
            check(not any(t.rstrip(".") == told for t in heard), f"the solved exercise told as new: {heard}")
            print("Tab back to the answer box, braille: "
                  + braille.expect(lines, ["Válasz", WRONG, f"A válaszod {typed} volt", solution, typed],
                                   "the result in braille back in the answer box"))


def review(s, reader, told, typed, solution, good):
    """Orca's flat review of the whole window, read out line by line."""
    reader.quiet(0.5)
    mark = reader.mark()
    taken = orca_command(s, ORCA_REVIEW_ALL)
    credit = "Kelmaro osztásgyakorló"
    try:
        wait_for(lambda: any(credit in t for t in reader.texts(mark)), "the review to reach the credit line", 20)
    finally:
        taken()
    reader.quiet(0.7)
    lines = reader.texts(mark)
    print(f"review: {lines}")
    exercise_line = f"{told} egyenlő {typed}"
    check(exercise_line in lines, f"the exercise line is not read as {exercise_line!r}: {lines}")
    # The status bar is off screen: the score is read once, from the panel.
    check(sum("Próbálkozások száma" in t for t in lines) == 1, f"the score read twice: {lines}")
    check(any(t.endswith(solution) and t != exercise_line for t in lines),
          f"the red solution line is not read as {solution!r}: {lines}")
    check(sum(FACES[good] in t for t in lines) == 1, f"the face {FACES[good]!r} not heard once: {lines}")
    # The result that has the focus stands where the verdict is, but draws
    # nothing: the window is read with the verdict's label alone.
    window = lines[lines.index(exercise_line):]
    verdict = GOOD if good else WRONG
    check(sum(t.count(verdict) for t in window) == 1, f"the verdict not read once in the window: {window}")
    check(not any(FACES[not good] in t for t in lines), f"the hidden face heard: {lines}")
    check(not any("kettőspont" in t and "száma" not in t and "Értékelés" not in t for t in lines),
          f"a colon read out outside the captions: {lines}")
    reader.quiet(0.5)
    orca_command(s, ORCA_REVIEW_OFF)()
    reader.quiet(0.5)


def braille_number(n):
    """A number in Hungarian braille, as liblouis writes it in braille ASCII:
    the number sign, then the digits as the letters a to j."""
    return "#" + "".join("jabcdefghi"[int(digit)] for digit in str(n))


def braille_contracted(s):
    """A wrong round by keyboard read in Orca's contracted braille on the
    Hungarian grade-1 table (its "sz" one cell, "5"; "á" '"'; capitals
    marked "$"; "!" '+')."""
    braille = s.reader.braille
    print("start: " + braille.expect(0, ['$ke2d1s+', '$o5t"st 4akorolhat5'], "the start help, contracted"))
    score = Score()
    lines = braille.mark()
    dividend, divisor = exercise = new_exercise(s, score, "keyboard")
    quotient = dividend // divisor
    told = [braille_number(dividend), "o5tva", braille_number(divisor)]
    print("exercise: " + braille.expect(lines, ['$v"la5,'] + told, "the exercise, contracted"))
    typed = f"{quotient},0"
    marks = []

    def typed_shown():
        # Orca shows the word at the cursor uncontracted, as typed. On a
        # loaded machine it may write the line only with the caret past the
        # word, and then contracted ("#c,j" for "3,0"): the answer as well.
        print("typed: " + braille.expect(lines, told + [typed], "the typed answer, contracted",
                                         or_words=told + [braille_number(quotient) + ",j"]))

    def about_to_press():
        marks.append(braille.mark())

    def judged():
        result = ['$ro55 v"la5+', '$a v"la5od', braille_number(quotient) + ",j", "volt."] + told \
            + ["e4enl7", braille_number(quotient), "$1rt1kel1s #j #j)"]
        print("result: " + braille.expect(marks[0], result, "the result, contracted"))
        # The dots, as a display raises them: the number sign is 3456.
        dots = braille.dots_of(braille.expect(marks[0], result, "the result, contracted"))
        check("3456|" in dots, f"no number sign among the dots {dots!r}")

    answer_and_check(s, score, exercise, typed, "keyboard", typed_in=typed_shown, before_press=about_to_press,
                     judged=judged)


def same_letters_at_any_hinting(s):
    """A desktop set to full font hinting must not change the letters: full
    hinting rounds every advance and sets "Értékelés" unevenly."""
    start_state(s)
    hinted = s.window_image("hinting-full")
    s.stop()  # one kelmaro at a time on the accessibility bus
    with Session(s.kelmaro, s.shots) as plain:
        start_state(plain)
        default = plain.window_image("hinting-default")
    differ = subprocess.run(["compare", "-metric", "AE", hinted, default, "null:"],
                            capture_output=True, text=True).stderr.split()[0]
    check(differ == "0", f"{differ} pixels differ between full and default hinting")


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """The contrast ratio of two colours, as WCAG reckons it."""
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


class WindowPixels:
    """One picture of the client area, read by the controls' places."""

    def __init__(self, s, name):
        from PIL import Image
        self.image = Image.open(s.window_image(name)).convert("RGB")
        self.origin = s.client_rect()[:2]
        self.s = s

    def at(self, x, y):
        return self.image.getpixel((x, y))

    def background(self):
        return self.at(790, 10)  # a corner nothing is drawn in

    def ink(self, name):
        """The colour of a control's text: its pixel farthest from the
        background (the core of a stem, never blended)."""
        x, y, w, h = self.s.rect(name)
        x, y = x - self.origin[0], y - self.origin[1]
        back = self.background()
        pixels = [self.at(i, j) for i in range(x, x + w) for j in range(y, y + h)]
        return max(pixels, key=lambda p: sum((a - b) ** 2 for a, b in zip(p, back)))

    def outline(self, name):
        """The colour of a control's left edge, half way down."""
        x, y, w, h = self.s.rect(name)
        return self.at(x - self.origin[0], y - self.origin[1] + h // 2)


def near(a, b, within=8):
    return all(abs(x - y) <= within for x, y in zip(a, b))


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def desktop_colours(s):
    """The desktop's scheme, chosen before the start, is already the first
    window's; every switch while an answer is typed is followed at once,
    with nothing typed lost; on GNOME's default the window is Qt's own.
    Prints each scheme's colours and their contrast."""
    def look(scheme, shot):
        pixels = WindowPixels(s, shot)
        back, text, outlined = s.settings.expected(scheme)
        check(pixels.background() == back, f"{scheme}: background {hex_colour(pixels.background())}")
        for name in ("Label1", "Label10", "Label6"):
            check(near(pixels.ink(name), text), f"{scheme}: {name} in {hex_colour(pixels.ink(name))}")
        if outlined:
            for name in (n for n in ("Edit1", "Button1", "Button2") if s.enabled(n)):
                check(pixels.outline(name) == text, f"{scheme}: {name} outlined in {hex_colour(pixels.outline(name))}")
        return pixels

    def switch(scheme):
        s.settings.set(scheme)
        try:
            wait_for(lambda: WindowPixels(s, "switching").background() == s.settings.expected(scheme)[0],
                     f"the window to take {scheme}", 10)
        except Failure:
            raise Failure(f"the window did not take {scheme}; the portal says {s.settings.said()}")
        if gnome_frame:
            wait_for(lambda: frame_is_dark(scheme) == s.settings.dark(scheme),
                     f"the frame Qt draws to be {'dark' if s.settings.dark(scheme) else 'light'} in {scheme}", 10)

    # On GNOME Shell's Wayland, with Qt's GNOME frame installed (Qt 6.8),
    # the title bar Qt draws follows the dark style too.
    gnome_frame = (isinstance(s, wayland.WaylandSession) and s.compositor == "gnome"
                   and os.path.exists(wayland_gnome.GNOME_FRAME))

    def frame_is_dark(scheme):
        from PIL import Image
        framed = Image.open(s.device_shot(scheme + "-frame", window=True)).convert("RGB")
        side, top = wayland_shared.client_inset(*framed.size, s.scale)
        return sum(framed.getpixel((side + 12 * s.scale, top // 2))) < 3 * 128

    first = s.colours
    look(first, "first")
    if gnome_frame:
        check(frame_is_dark(first) == s.settings.dark(first), f"the frame at the start in {first}")
    start_state(s)
    score = Score()
    exercise = new_exercise(s, score, "keyboard")
    right = str(exercise[0] // exercise[1])

    def typed_in():
        for scheme in [other for other in s.settings.schemes if other != first] + [first]:
            switch(scheme)
            look(scheme, scheme + "-typing")
            check(s.text("Edit1") == right and s.focused() == "Edit1", f"after {scheme}: the answer box holds "
                  f"{s.text('Edit1')!r}, focus on {s.focused()}")
    answer_and_check(s, score, exercise, right, "keyboard", typed_in=typed_in)
    # A wrong answer shows the solution, in the form's own red.
    exercise = new_exercise(s, score, "keyboard")
    rows = []

    def measured():
        for scheme in s.settings.schemes:
            switch(scheme)
            pixels = look(scheme, scheme + "-solution")
            back, text = pixels.background(), pixels.ink("Label10")
            solution, credit = pixels.ink("Label15"), pixels.ink("Label14")
            check(near(solution, (255, 0, 0)), f"{scheme}: the solution in {hex_colour(solution)}")
            rows.append(f"{scheme}: background {hex_colour(back)}, text {hex_colour(text)} "
                        f"{contrast(back, text):.1f}:1, solution {hex_colour(solution)} "
                        f"{contrast(back, solution):.1f}:1, credit line {hex_colour(credit)} "
                        f"{contrast(back, credit):.1f}:1")
        switch(first)
        check(s.text("Label5") == WRONG, "the verdict stays")
    answer_and_check(s, score, exercise, str(exercise[0] // exercise[1] + 1), "keyboard", judged=measured)
    print("\n".join(rows))


def onboard_keyboard(s):
    """On Xfce, with onboard set to come up by itself: a press on the start
    button (a pointer's; the X server has no touchscreen) brings it up as
    the box takes the focus; its digits type the answer, each once (a
    second round types 77, where a key taken twice or lost would show);
    after the check it goes, and a press on the box brings it up again."""
    from onboard import Onboard
    keyboard = Onboard(s)
    # (It may show itself for a moment as it starts.)
    wait_for(lambda: not keyboard.shown(), "onboard to be hidden while nothing is pressed", 20)
    score = Score()
    for good in (True, False):
        exercise = new_exercise(s, score, "mouse")
        wait_for(keyboard.shown, "onboard to come up as the box takes the focus")
        answer = str(exercise[0] // exercise[1]) if good else "77"
        keyboard.digits(answer)
        wait_for(lambda: s.text("Edit1") == answer, f"the box to hold {answer!r} typed on onboard", 10)
        s.settle()
        check(s.text("Edit1") == answer, f"the box holds {s.text('Edit1')!r}, not {answer!r}")
        s.click("Button2")
        wait_for(lambda: s.text("Label5") == (GOOD if good else WRONG), "the verdict")
        wait_for(lambda: not keyboard.shown(), "onboard to go as the box loses the focus", 10)
    s.click("Edit1")
    wait_for(lambda: s.focused() == "Edit1", "the box to take the focus")
    wait_for(keyboard.shown, "onboard to come up on a press of the box")


def x_reference(kelmaro, shots, desktop=None):
    """The client area at the start on an X server of its own, the pixels
    every other window system is held to; on the desktop named, as its
    theme may colour the window."""
    opened = Session(kelmaro, shots)
    if desktop:
        opened.extra_env = {"XDG_CURRENT_DESKTOP": desktop}
    with opened as x:
        start_state(x)
        return x.window_image("x11-reference")


def client_of(s, shot, scale, name):
    """The client area inside a shot of the framed window: the frame is as
    wide left, right and below, and the title bar is the rest of the top."""
    w, h, x, y = wayland_shared.window_box(shot) if s.compositor == "weston" else (*wayland_shared.image_size(shot), 0, 0)
    side, top = wayland_shared.client_inset(w, h, scale)
    # Whoever draws the frame, it has a title bar to move the window by.
    check(w - 800 * scale >= 0 and (w - 800 * scale) % 2 == 0 and 0 <= side <= 16 * scale
          and 20 * scale <= top <= 64 * scale, f"the framed window is {w}x{h} device pixels at scale {scale}, "
          f"not 800x500 with a frame and a title bar around it, each doubled {scale} times")
    return wayland_shared.crop(shot, (800 * scale, 500 * scale, x + side, y + top), os.path.join(s.shots, name))


def wayland_pixels(s):
    """At scale 1 the window on Wayland is the window on X11, pixel for pixel."""
    shot = s.device_shot("wayland-output", window=s.compositor != "weston")
    client = client_of(s, shot, 1, f"{s.compositor}-client.png")
    if s.compositor == "kwin":
        # Plasma draws the frame, and the window draws nothing with OpenGL:
        # starting it (an OpenGL vendor's library and its driver, not only
        # the dispatch libraries every Qt program links) would cost two
        # fifths of the start-up.
        opengl = sorted(name for name in s.libraries()
                        if name.startswith(("libEGL_", "libGLX_", "libgallium", "libqt-plugin-wayland-egl"))
                        or "_dri.so" in name)
        check(not opengl, f"on Plasma the program started OpenGL: {', '.join(opengl)}")
    s.stop()  # one kelmaro at a time on the accessibility bus
    reference = x_reference(s.kelmaro, s.shots, s.env.get("XDG_CURRENT_DESKTOP"))
    if s.compositor == "weston":
        # Headless weston has no keyboard: its window is not active, so the
        # start button is drawn without the focus it has on X11.
        x, y, w, h = places()["Button1"]
        for image in (client, reference):
            subprocess.run(["convert", image, "-fill", "black", "-draw", f"rectangle {x},{y} {x + w - 1},{y + h - 1}",
                            image], check=True)
    if s.compositor == "weston":
        differ = wayland_shared.differing_pixels(client, reference)
        check(differ == 0, f"{differ} pixels differ between Wayland and X11")
    else:
        # Qt 6.8 themed as GNOME (Debian 13) shades the edges of the big
        # digits a little differently on each: seen up to 2 % but for a
        # handful of pixels. A control out of place differs in thousands.
        differ = wayland_shared.differing_pixels(client, reference, fuzz="10%")
        check(differ <= 10, f"{differ} pixels differ by more than 10 % between Wayland and X11")


def wayland_scaled(s):
    """At scale 2 the window is twice as large in device pixels, its
    layout the same, and drawn at that size: sharp, not pixel-doubled."""
    shot = s.device_shot("wayland-output", window=s.compositor != "weston")
    client = client_of(s, shot, 2, f"{s.compositor}-client-2x.png")
    if s.compositor == "kwin":
        # Plasma opens a new window in the middle of the screen.
        w, h, x, y = wayland_shared.window_box(s.device_shot("placed"), wayland_shared.KWIN_BACKGROUND)
        width, height = s.size[0] * s.scale, s.size[1] * s.scale
        check(abs(x - (width - w) / 2) <= 1 and abs(y - (height - h) / 2) <= 1,
              f"the framed window ({w}x{h}) is at ({x}, {y}) of the {width}x{height} screen, not in its middle")
        print(f"framed window {w}x{h} device pixels at ({x}, {y}) of {width}x{height}")
    undoubled = wayland_shared.undoubled_pixels(client)
    # A digit's edges alone are thousands of pixels.
    check(undoubled > 5000, f"only {undoubled} pixels differ from a pixel-doubled copy: the window is enlarged, "
          "not drawn at twice the size")
    s.stop()
    reference = x_reference(s.kelmaro, s.shots, s.env.get("XDG_CURRENT_DESKTOP"))
    halved = os.path.join(s.shots, f"{s.compositor}-client-halved.png")
    subprocess.run(["convert", client, "-filter", "box", "-resize", "50%", halved], check=True)
    # The same picture, but for how each size draws its letters' edges.
    distance = subprocess.run(["compare", "-metric", "RMSE", halved, reference, "null:"],
                              capture_output=True, text=True).stderr
    rmse = float(distance.split("(")[1].rstrip(")"))
    check(rmse < 0.06, f"halved, the window differs from X11's by {rmse:.3f} (RMSE): not the same layout")


def magnifier_on_result(s):
    """GNOME Shell's magnifier, following the focus at 2 and 3 times, with
    the view centred on it and moved in proportion: after a check the view
    shows the verdict, the solution and the face together, and in the
    centred view they are in the middle."""
    left, top = s.client_origin()  # found before the magnifier draws over the desktop
    score = Score()
    for number, (factor, tracking) in enumerate(((2, "centred"), (3, "centred"), (2, "proportional"),
                                                 (3, "proportional"))):
        s.zoom(factor, tracking)
        # The first key after the magnifier first comes on has been seen
        # lost: one that does nothing in the window goes first.
        s.key("Escape")
        s.settle()
        exercise = new_exercise(s, score, "keyboard")
        quotient = exercise[0] // exercise[1]
        good = number % 2 == 0
        answer_and_check(s, score, exercise, str(quotient if good else quotient + 1), "keyboard")
        # The box around them, on the desktop.
        w, h, x, y = bounding([(rw, rh, rx, ry) for rx, ry, rw, rh in
                               (s.rect(name) for name in ("Label5", "Label15", "Image1" if good else "Image2"))])
        x, y = x + left, y + top

        def in_view():
            vx, vy, vw, vh = s.view()
            inside = vx <= x and vy <= y and x + w <= vx + vw and y + h <= vy + vh
            middle = abs(vx + vw / 2 - (x + w / 2)) <= 1 and abs(vy + vh / 2 - (y + h / 2)) <= 1
            return inside and (middle or tracking != "centred")
        try:
            wait_for(in_view, "the view to show the result", 5)
        except Failure:
            raise Failure(f"x{factor} {tracking}: the view shows {s.view()} of the desktop, the result is at "
                          f"{(x, y, w, h)}") from None
        print(f"x{factor} {tracking}: the result at {(x, y, w, h)}, in the view {s.view()}")
        s.key("Tab")
        wait_for(lambda: s.focused() == "Button1", "Tab to reach the start button")


def magnifier_while_answering(s):
    """GNOME Shell's magnifier at 2 and 3 times, following the focus and the
    caret, centred and in proportion: while the child types, the view follows the
    caret in the answer box, and the centred view aims at the start button
    once Tab reaches it. Prints which parts of the exercise the view shows
    while the child answers."""
    left, top = s.client_origin()
    score = Score()

    def on_desktop(name):
        x, y, w, h = s.rect(name)
        return x + left, y + top, w, h

    def centre():
        vx, vy, vw, vh = s.view()
        return vx + vw / 2, vy + vh / 2

    def seen():
        vx, vy, vw, vh = s.view()
        return [name for name, (x, y, w, h) in ((n, on_desktop(n)) for n in
                                                ("Label1", "Label2", "Label3", "Label4", "Edit1"))
                if vx <= x and x + w <= vx + vw and vy <= y and y + h <= vy + vh]

    for factor, tracking in ((2, "centred"), (3, "centred"), (2, "proportional"), (3, "proportional")):
        s.zoom(factor, tracking)
        s.key("Escape")  # the first key after the magnifier comes on has been seen lost
        s.settle()
        exercise = new_exercise(s, score, "keyboard")
        bx, by, bw, bh = on_desktop("Edit1")
        # Within the box: a box emptied for the new exercise moves its caret.
        def across_box():
            # Centred, the view's middle is in the box; in proportion, the box
            # is in the view.
            if tracking == "centred":
                cx, cy = centre()
                return bx <= cx <= bx + bw and by <= cy <= by + bh
            vx, _, vw, _ = s.view()
            return vx <= bx and bx + bw <= vx + vw
        wait_for(across_box, f"x{factor} {tracking}: the view to aim at the answer box", 5)
        s.settle()
        before, answering, view = centre(), seen(), s.view()

        def followed():
            return abs(centre()[0] - before[0]) >= 3 and across_box()

        def typed_in():
            try:
                wait_for(followed, "the view to follow the caret", 5)
            except Failure:
                raise Failure(f"x{factor} {tracking}: typing left the view at {s.view()}, its centre at "
                              f"{centre()}; before typing {before}; the box at {(bx, by, bw, bh)}") from None
        quotient = exercise[0] // exercise[1]
        answer_and_check(s, score, exercise, str(quotient), "keyboard", typed_in=typed_in)
        print(f"x{factor} {tracking}: answering, the view {view} shows {answering}; typing moved its "
              f"centre from {before} with the caret")
        s.key("Tab")
        wait_for(lambda: s.focused() == "Button1", "Tab to reach the start button")
        if tracking == "centred":
            x, y, w, h = on_desktop("Button1")
            button = (x + w / 2, y + h / 2)
            try:
                wait_for(lambda: max(abs(a - b) for a, b in zip(centre(), button)) <= 1,
                         "the view to aim at the start button", 5)
            except Failure:
                raise Failure(f"x{factor} centred: the view aims at {centre()}, the start button's centre is at "
                              f"{button}") from None


def wayland_broken_x(s):
    """DISPLAY names an X server that is not there: the window shows on Wayland."""
    check(s.text("Button1").startswith("Kezdés!"), "the window is not the lesson's")


def broken_wayland(s):
    """A Wayland session whose compositor is gone, with X working: the window shows on X."""
    start_state(s)


def no_window_system(kelmaro):
    """Neither X nor Wayland to be had, or no way to reach one: the
    program's line, then Qt's own words, which name the cause; a failure,
    no abort."""
    env = dict(os.environ, DISPLAY=":99999", WAYLAND_DISPLAY="kelmaro-none", XDG_SESSION_TYPE="wayland")
    env.pop("QT_QPA_PLATFORM", None)
    for platform, cause in ((None, "could not connect to display :99999"),
                            ("kelmaro-no-such", 'Could not find the Qt platform plugin "kelmaro-no-such"')):
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        run = subprocess.run([kelmaro], env=env, capture_output=True, text=True, timeout=60)
        lines = run.stderr.splitlines()
        check(run.returncode == 1, f"exit status {run.returncode}, not 1 (a negative one is a signal)")
        check(lines and lines[0].startswith("kelmaro: no window system could be reached")
              and "kelmaro-none" in lines[0] and ":99999" in lines[0], f"it said {lines}")
        check(any(cause in line for line in lines[1:]), f"Qt's own words, {cause!r}, not in {lines}")
        check(not any("Available platform plugins" in line for line in lines), f"Qt's advice in {lines}")
        print(f"with QT_QPA_PLATFORM {platform or 'unset'}: {lines}")


ONE = ((1920, 1080, 0, 0),)
TWO = ((1920, 1080, 0, 0), (1280, 1024, 1920, 0))
THREE = ((1024, 768, 0, 200), (1920, 1200, 1024, 0), (800, 600, 2944, 300))
LEFT = ((1280, 1024, 1280, 56), (1280, 800, 0, 0))

MONITORS = {"one": ONE, "two": TWO, "three": THREE, "left": LEFT}


def scenario_list():
    """scenarios.list, as NAME: (function, session options)."""
    scenarios = {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenarios.list"),
              encoding="utf-8") as listed:
        for line in listed:
            if not line.strip() or line.startswith("#"):
                continue
            name, function, *settings = line.split()
            options = {}
            for setting in settings:
                key, _, value = setting.partition("=")
                if key == "monitors":
                    options[key] = MONITORS[value]
                elif key in ("dpi", "timeout", "scale"):
                    options[key] = int(value)
                elif key == "size":
                    options[key] = tuple(int(v) for v in value.split("x"))
                elif key == "at":
                    options[key] = tuple(int(v) for v in value.split(","))
                elif key in ("hinting", "reader", "compositor", "display", "session", "wayland", "desktop", "im",
                             "colours"):
                    options[key] = value or True
                else:
                    options[key] = True
            scenarios[name] = (globals()[function], options)
    return scenarios


def main():
    kelmaro, shots, name = sys.argv[1:4]
    scenario, options = scenario_list()[name]
    # A folder of each scenario's own: scenarios run side by side, and
    # their working shots share names.
    shots = os.path.join(shots, name)

    def run():
        if options.pop("session", None) == "none":
            return scenario(kelmaro)
        wayland_env = options.pop("wayland", None)
        desktop = options.pop("desktop", None)
        expected_at = options.pop("at", None)
        if "compositor" in options:
            opened = wayland.WaylandSession(kelmaro, shots, **options)
        else:
            opened = Session(kelmaro, shots, **options)
        if wayland_env:
            opened.extra_env = {"WAYLAND_DISPLAY": wayland_env, "XDG_SESSION_TYPE": "wayland"}
        if desktop:
            opened.extra_env = {"XDG_CURRENT_DESKTOP": desktop, "XDG_SESSION_TYPE": "x11"}
        opened.expected_at = expected_at
        with opened as session:
            try:
                scenario(session)
            finally:
                try:
                    session.screenshot(name)
                except Exception:
                    pass

    try:
        with_timeout(options.pop("timeout", 120), run)
    except Failure as failure:
        print(f"FAIL {name}: {failure}")
        return 1
    except Skip as skip:
        print(f"SKIP {name}: {skip}")
        return 77
    print(f"PASS {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
