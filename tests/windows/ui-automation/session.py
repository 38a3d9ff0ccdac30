#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A round by keyboard and one by mouse, judged from what the program told
UI Automation: the records the stand-in library (recorder.cpp) wrote, as
the events were raised.

session.py LOADER RECORDER_DIR LOG WID -- runs on the test's display, with
the program's window WID already shown under Wine."""
import re
import subprocess
import sys
import time

from layout import centre  # tests/e2e, on PYTHONPATH (run)

loader, recorder, log_path, wid = sys.argv[1:5]

BUTTON, EDIT, WINDOW, STATUS_BAR = "50000", "50004", "50032", "50017"
FOCUS_CHANGED = "event=20005"
START_HELP = "Osztást gyakorolhatsz, nyomj Entert az első feladatért!"
failures = []


def records():
    try:
        with open(log_path, encoding="utf-8") as log:
            lines = log.read().splitlines()
    except FileNotFoundError:
        return []
    out = []
    for line in lines:
        kind, *fields = line.split("\t")
        record = {"kind": kind}
        record.update(field.split("=", 1) for field in fields if "=" in field)
        out.append(record)
    return out


def wait_for(kind, type_, after):
    """The first record of KIND on an element of TYPE_ past index AFTER,
    with its index; fails the test after 30 s."""
    for _ in range(300):
        for i, r in enumerate(records()[after:], after):
            if r["kind"] == kind and r.get("type") == type_:
                return i, r
        time.sleep(0.1)
    sys.exit(f"ui-automation: no {kind} on a control of type {type_} after record {after}")


def status_after(index):
    """What the status bar said right after record INDEX."""
    following = records()[index + 1:index + 2]
    return following[0] if following and following[0]["kind"] == "status" else {}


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


def exercise_round(start, answer_of, check_answer, tries, good, wrong, rating, verdict):
    """Starts an exercise, answers it and checks it; judges both focus
    events and the status bar after the check."""
    mark = len(records())
    start()
    i, box = wait_for(FOCUS_CHANGED, EDIT, mark)
    check("answer box's name", box.get("name"), "Válasz")
    found = re.fullmatch(r"(\d+) osztva (\d+)", box.get("description", ""))
    if not found:
        sys.exit(f"ui-automation: the answer box's description on focus is {box.get('description')!r}, "
                 "not the exercise (\"a osztva b\")")
    check("answer box's help text", box.get("help"), box["description"])
    a, b = int(found[1]), int(found[2])
    answer = answer_of(a // b)
    check_answer(answer)
    i, window = wait_for(FOCUS_CHANGED, WINDOW, i + 1)
    check("window's name after the check", window.get("name"), "Kelmaro")
    said = window.get("description", "")
    for part in (verdict, f"{a} osztva {b} egyenlő {a // b}", f"Értékelés {rating} %"):
        if part not in said:
            failures.append(f"the window's description after the check, {said!r}, lacks {part!r}")
    if verdict == "Rossz válasz!" and f"A válaszod {answer} volt." not in said:
        failures.append(f"the window's description after a wrong check, {said!r}, lacks what was typed")
    check("window's help text after the check", window.get("help"), said)
    status = status_after(i)
    check("status bar after the check", status.get("name"), score(tries, good, wrong, rating))
    # The score is its name: a help text repeating it Narrator would read twice.
    check("status bar's help text", status.get("help"), "")
    print(f"ui-automation: {a} : {b}, answered {answer}: {verdict} {said!r}")


# A screen reader's first question: the window, and where the focus is.
subprocess.run([loader, f"{recorder}/uia-client.exe"], check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, root = wait_for("root", WINDOW, 0)
check("window's name", root.get("name"), "Kelmaro")
_, focus = wait_for("focus", BUTTON, 0)
check("focus at the start", focus.get("name"), "Kezdés!")
check("start button's description", focus.get("description"), START_HELP)
check("start button's help text", focus.get("help"), START_HELP)
_, status = wait_for("status", STATUS_BAR, 0)
check("status bar at the start", status.get("name"), score(0, 0, 0, 0))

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

if failures:
    print("ui-automation: failed:\n  " + "\n  ".join(failures))
    sys.exit(1)
print(f"ui-automation: passed, {len(records())} records")
