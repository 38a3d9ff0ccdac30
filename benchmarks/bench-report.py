#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the raw measurements of scripts/bench into its table; fails where
the floor it measures against is not the toolkit's own.

    bench-report.py WORK ROUNDS REPORT
"""
import os
import platform
import re
import statistics
import subprocess
import sys

work, rounds, report = sys.argv[1], int(sys.argv[2]), sys.argv[3]
med = statistics.median
SESSIONS = [("none", "no desktop", "dummy Xorg, no window manager, no session variables"),
            ("gnome-x11", "GNOME on X11",
             "dummy Xorg; XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 DESKTOP_SESSION=gnome"),
            ("gnome-wayland", "GNOME on Wayland",
             "headless GNOME Shell with XWayland; XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland"),
            ("kwin-wayland", "Plasma on Wayland",
             "headless KWin; XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true")]
# The lighter desktops on X11: their window manager and settings daemon on
# the dummy Xorg, publishing the GTK theme BlackMATE.
for desktop, title, how in (("XFCE", "Xfce", "xfwm4 and xfsettingsd"), ("MATE", "MATE", "marco and mate-settings-daemon"),
                            ("LXDE", "LXDE", "lxsession with openbox"),
                            ("X-Cinnamon", "Cinnamon", "muffin and csd-xsettings")):
    SESSIONS.append((f"{desktop.lower()}-x11", f"{title} on X11", f"dummy Xorg with {how}, GTK theme BlackMATE; "
                     f"XDG_CURRENT_DESKTOP={desktop} XDG_SESSION_TYPE=x11"))


def startup(row):
    frames, counts = {"kelmaro": [], "bare": []}, {"kelmaro": [], "bare": []}
    plugins = {"kelmaro": set(), "bare": set()}
    for line in open(f"{work}/startup-{row}"):
        kind, who, rest = line.split(" ", 2)
        if kind == "instructions":
            counts[who].append(int(rest))
            continue
        values = dict(kv.split("=", 1) for kv in rest.split())
        frames[who].append((float(values["first_frame_ms"]), int(values["peak_rss_kib"])))
        plugins[who].update(p for p in values["plugins"].split(",") if p != "none")
    return {"ki": med(counts["kelmaro"]), "bi": med(counts["bare"]),
            "kf": med(f[0] for f in frames["kelmaro"]), "bf": med(f[0] for f in frames["bare"]),
            "km": med(f[1] for f in frames["kelmaro"]), "bm": med(f[1] for f in frames["bare"]),
            "ratio_ms": med(k[0] / b[0] for k, b in zip(frames["kelmaro"], frames["bare"])),
            "pairs": len(frames["kelmaro"]), "plugins": plugins}


def loaded(names, kind):
    return ", ".join(sorted(p.split("/", 1)[1] for p in names if p.startswith(kind + "/"))) or "none"


rows = {row: startup(row) for row, _, _ in SESSIONS}
floor = rows["none"]
problems = [f"with no desktop the {who} window loaded a desktop's platform theme "
            f"({loaded(floor['plugins'][who], 'platformthemes')})"
            for who in ("kelmaro", "bare") if loaded(floor["plugins"][who], "platformthemes") != "none"]

text = open(f"{work}/round.txt").read()
m = re.search(r"([0-9.]+) msecs per iteration", text)
round_ms = float(m.group(1)) if m else float("nan")
annotate = open(f"{work}/annotate.txt").read()
total = int(re.search(r"([0-9,]+) \(100\.0%\)\s+PROGRAM TOTALS", annotate).group(1).replace(",", ""))
top = []
for line in annotate.splitlines():
    m = re.match(r"\s*([0-9,]+) \(\s*([0-9.]+)%\)\s+\S*?:?(\S+)\s", line)
    if m and "PROGRAM TOTALS" not in line and len(top) < 12:
        name = line.split(":", 1)[-1].split(" [")[0].strip()
        if name.startswith("0x") or any(skip in name for skip in (
                "runRounds", "(below main)", "main", "oneRound", "QMetaObject::activate", "click")):
            continue
        top.append((float(m.group(2)), name[:90]))


def size(path):
    return os.path.getsize(path)


def version(*packages):
    """The installed version of the first of packages that is installed."""
    for package in packages:
        said = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
        if said.returncode == 0 and said.stdout:
            return said.stdout
    return "unknown"


cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")),
           platform.machine())
debian = open("/etc/debian_version").read().strip()
caller = open(f"{work}/caller").read().split() or ["none"]
recached = int(open(f"{work}/fonts-recached").read().strip() or 0)
fonts = int(open(f"{work}/fonts").read().strip())
ki, bi = floor["ki"], floor["bi"]
lines = [
    f"Machine: {cpu}, {os.cpu_count()} cores; Debian {debian}, Qt {version('libqt6core6t64', 'libqt6core6')}.",
    f"Fonts: {fonts} known to fontconfig (each start-up reads them all); {recached} font folders re-cached "
    "by fc-cache before measuring (0: the cache was up to date).",
    f"Session variables of the caller, cleared for the rows: {' '.join(caller)}.",
    "",
    "Start-up with no desktop: " + SESSIONS[0][2] + f"; {floor['pairs']} interleaved pairs after 2 warm-up runs each.",
    "",
    "| measure | kelmaro | bare Qt window | kelmaro / bare |",
    "|---|---|---|---|",
    f"| exec to first frame, instructions (callgrind, median of 3) | {ki:,} | {bi:,} | {ki / bi:.3f} |",
    f"| kelmaro's own cost over the bare window, instructions | {ki - bi:,} | | |",
    f"| exec to first frame, wall clock, median (ms) | {floor['kf']:.1f} | {floor['bf']:.1f} | "
    f"{floor['ratio_ms']:.3f} (median of pair ratios) |",
    f"| peak resident memory after the first frame, median (KiB) | {floor['km']} | {floor['bm']} | "
    f"{floor['km'] / floor['bm']:.3f} |",
    f"| executable, stripped (bytes) | {size(work + '/kelmaro.stripped')} | {size(work + '/bare.stripped')} | |",
    f"| one round, wall clock (ms) | {round_ms:.4f} | | |",
    f"| one round, instructions (callgrind, {rounds} rounds) | {total // rounds:,} | | |",
    "",
    "Start-up as each desktop's session starts a program (kelmaro / bare Qt window; on Wayland both draw on "
    "Wayland, and the first frame is read from the protocol log, which slows both alike):",
    "",
    "| session | instructions to first frame | ratio | kelmaro − bare | wall clock (ms) | peak memory (KiB) "
    "| platform theme loaded | pairs |",
    "|---|---|---|---|---|---|---|---|",
]
for row, title, _ in SESSIONS:
    r = rows[row]
    lines.append(f"| {title} | {r['ki']:,} / {r['bi']:,} | {r['ki'] / r['bi']:.3f} | {r['ki'] - r['bi']:,} "
                 f"| {r['kf']:.1f} / {r['bf']:.1f} | {r['km']} / {r['bm']} "
                 f"| {loaded(r['plugins']['kelmaro'], 'platformthemes')} / "
                 f"{loaded(r['plugins']['bare'], 'platformthemes')} | {r['pairs']} |")
lines += ["", "The sessions: " + "; ".join(f"{title}: {how}" for _, title, how in SESSIONS) + ".", "",
          "Where a round's instructions go (inclusive, share of all rounds):", ""]
lines += [f"- {share:.1f} % {name}" for share, name in top]
open(report, "w").write("\n".join(lines) + "\n")
print("\n".join(lines))
for problem in problems:
    print(f"bench: FAILED: {problem}: the floor is not the toolkit's own", file=sys.stderr)
sys.exit(1 if problems else 0)
