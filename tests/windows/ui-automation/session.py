#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A round by keyboard and one by mouse, judged from what UI Automation
carried. SOURCE says whose records are read:

  client    the real client (client.cpp), in its own process under Wine's
            UI Automation: what each focus change tells a screen reader,
            and the status bar it finds;
  recorder  the stand-in core library (recorder.cpp) inside the program:
            what a client under Wine cannot see: what an element said at the
            moment its focus event was raised (a client reads it later, so
            a description set just after the focus moves passes unseen; a
            screen reader on Windows has the event's properties cached as it
            is raised), and the notifications, which Wine does not pass on
            (none are raised: nothing is announced twice).

session.py SOURCE LOADER TOOLS_DIR LOG WID -- runs on the test's display,
with the program's window WID already shown under Wine."""
import re
import subprocess
import sys
import time

from layout import centre  # tests/e2e, on PYTHONPATH (run)

source, loader, tools, log_path, wid = sys.argv[1:6]

BUTTON, EDIT, WINDOW, STATUS_BAR = "50000", "50004", "50032", "50017"
ROLE_WORDS = {BUTTON: "button", EDIT: "edit", WINDOW: "window", STATUS_BAR: "status bar"}
# A focus change: as a client hears of it, or as the program raises it.
FOCUS_CHANGED = "focus" if source == "client" else "event=20005"
START_HELP = "Osztást gyakorolhatsz, nyomj Entert az első feladatért!"
failures = []


def records():
    try:
        with open(log_path, encoding="utf-8") as log:
            # Split at newlines alone: a name may hold any other break.
            lines = log.read().split("\n")
    except FileNotFoundError:
        return []
    out = []
    for line in filter(None, lines):
        kind, *fields = line.split("\t")
        record = {"kind": kind}
        record.update(field.split("=", 1) for field in fields if "=" in field)
        out.append(record)
    return out


def wait_for(kind, type_, after):
    """The first record of KIND on an element of TYPE_ (a control type, or
    a tuple of them; any, for None) past index AFTER, with its index; fails
    the test after 60 s (a loaded machine's Wine)."""
    types = (type_,) if isinstance(type_, str) else type_
    for _ in range(600):
        for i, r in enumerate(records()[after:], after):
            if r["kind"] == kind and (types is None or r.get("type") in types):
                return i, r
        time.sleep(0.1)
    sys.exit(f"ui-automation: no {kind} on a control of type {type_} after record {after}")


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, not {want!r}")


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


# The pauses after input pace it as a child would; nothing waits on them:
# every check waits for the records it reads (wait_for), and the program
# takes keys and clicks in the order they were sent.
def click(name):
    x, y = centre(name)
    xdotool("mousemove", "--window", wid, str(x), str(y), "click", "1")
    time.sleep(1)


def key(name):
    xdotool("key", "--window", wid, name)
    time.sleep(1)


def typed(text):
    xdotool("type", "--window", wid, "--delay", "80", text)
    time.sleep(0.5)


def score(tries, good, wrong, rating):
    return (f"Próbálkozások száma {tries}. Jó válaszok száma {good}. "
            f"Rossz válaszok száma {wrong}. Értékelés {rating} %")


def nvda_says(record):
    """What NVDA says of an element that takes the focus: its name, its
    role, then its full description, or its help text when that is empty."""
    role = ROLE_WORDS.get(record.get("type"), record.get("type"))
    return " ".join(filter(None, (record.get("name"), role,
                                  record.get("description") or record.get("help"))))


def heard(what, record, *parts):
    """Checks that what NVDA says of RECORD holds each of PARTS, in order."""
    said = nvda_says(record)
    at = 0
    for part in parts:
        found = said.find(part, at)
        if found < 0:
            failures.append(f"{what}: NVDA would say {said!r}, without {part!r} where expected")
            return
        at = found + len(part)
    print(f"ui-automation: {what}: NVDA would say {said!r}")


def check_status(what, want):
    """The status bar, as the client finds it when asked (NVDA's
    read-status-bar): the score as its name, and no help text (Narrator
    would read the score twice)."""
    mark = len(records())
    with open(log_path + ".ask", "w"):
        pass
    _, status = wait_for("status", None, mark)
    if "error" in status:
        failures.append(f"status bar {what}: {status['error']}")
        return
    check(f"status bar {what}", status.get("name"), want)
    check(f"status bar's help text {what}", status.get("help"), "")


def exercise_round(start, answer_of, check_answer, tries, good, wrong, rating, verdict):
    """Starts an exercise, answers it and checks it; judges both focus
    changes: all a client gets, and the status bar after the check; or, as
    the program raised them, that each carried its lesson already."""
    mark = len(records())
    start()
    i, box = wait_for(FOCUS_CHANGED, EDIT, mark)
    found = re.fullmatch(r"(\d+) osztva (\d+)", box.get("description", ""))
    if not found:
        sys.exit(f"ui-automation: the answer box's description on focus is {box.get('description')!r}, "
                 "not the exercise (\"a osztva b\")")
    a, b = int(found[1]), int(found[2])
    answer = answer_of(a // b)
    check_answer(answer)
    # (Inside the program the window's control type comes from Windows'
    # host provider, which the stand-in does not give: none.)
    _, window = wait_for(FOCUS_CHANGED, WINDOW if source == "client" else (WINDOW, ""), i + 1)
    exercise = f"{a} osztva {b}"
    solution = f"{a} osztva {b} egyenlő {a // b}"
    result = [verdict] + ([f"A válaszod {answer} volt."] if verdict == "Rossz válasz!" else [])
    result += [solution, f"Értékelés {rating} %"]
    # What Windows' touch keyboard needs to come up for a touch that gives
    # the box the focus: as a client hears of it, the keyboard focus and the
    # system caret (which Magnifier follows too), there when the program
    # itself gives the box the focus; as the program hands the box over,
    # the Value pattern, not read-only, and the Text pattern (Wine 10's
    # client side asks for no pattern).
    wanted = ((("keyboardFocus", "true"),) if source == "client" else
              (("value", "true"), ("readOnly", "false"), ("text", "true")))
    for field, want in wanted:
        check(f"answer box's {field} as it takes the focus", box.get(field), want)
    if source == "client":
        check("a system caret as the box takes the focus", box.get("caret", "none") != "none", True)
    print("ui-automation: the answer box as it takes the focus: "
          + ", ".join(f"{f}={box.get(f)}" for f, _ in wanted + ((("caret", ""),) if source == "client" else ())))
    if source == "client":
        check("answer box's name", box.get("name"), "Válasz")
        check("answer box's help text", box.get("help"), exercise)
        heard("the answer box", box, "Válasz", "edit", exercise)
        check("window's name after the check", window.get("name"), "Kelmaro")
        said = window.get("description", "")
        check("window's help text after the check", window.get("help"), said)
        heard("the window after the check", window, "Kelmaro", *result)
        check_status("after the check", score(tries, good, wrong, rating))
    else:
        # What the window said as the focus event was raised: a client reads
        # it later, and would not see it missing at that moment.
        said = window.get("description", "")
        for part in result:
            if part not in said:
                failures.append(f"the window's description as its focus event was raised, {said!r}, "
                                f"lacks {part!r}")
    print(f"ui-automation: {a} : {b}, answered {answer}: {verdict}")


if source == "client":
    # The client listened before the program started: its first focus is
    # the start button, with the start help.
    _, focus = wait_for(FOCUS_CHANGED, BUTTON, 0)
    check("focus at the start", focus.get("name"), "Kezdés!")
    check("start button's description", focus.get("description"), START_HELP)
    check("start button's help text", focus.get("help"), START_HELP)
    heard("the start button", focus, "Kezdés!", "button", START_HELP)
    check_status("at the start", score(0, 0, 0, 0))
else:
    # A screen reader's first question, without which Qt raises nothing.
    subprocess.run([loader, f"{tools}/uia-client.exe", "--ask-root"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("root", None, 0)

xdotool("windowfocus", "--sync", wid)
time.sleep(0.5)  # a pause as after input above, not a wait for anything
# By keyboard: Enter starts, the answer typed, Tab, Enter checks.
exercise_round(lambda: key("Return"), str,
               lambda answer: (typed(answer), key("Tab"), key("Return")),
               1, 1, 0, 100, "Jó válasz!")
# By mouse: "Új számok!" and "Ellenőrzés!" clicked, a wrong answer.
exercise_round(lambda: click("Button1"), lambda right: str(right + 1),
               lambda answer: (typed(answer), click("Button2")),
               2, 1, 1, 50, "Rossz válasz!")

if source == "recorder":
    # Nothing is announced: every change a child must hear comes with a
    # focus change, and an announcement would be heard a second time.
    notes = [r.get("value") for r in records() if r["kind"] == "notification"]
    check("notifications raised", notes, [])

if failures:
    print("ui-automation: failed:\n  " + "\n  ".join(failures))
    sys.exit(1)
print(f"ui-automation: {source}: passed, {len(records())} records")
