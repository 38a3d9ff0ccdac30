#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the raw measurements of scripts/bench into its table.

    bench-report.py WORK ROUNDS REPORT PAIRS
"""
import re, statistics, sys, platform
work, rounds, report, pairs = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
runs = {"kelmaro": [], "bare": []}
for line in open(f"{work}/frames"):
    who, rest = line.split(" ", 1)
    values = dict(kv.split("=") for kv in rest.split())
    runs[who].append((float(values["first_frame_ms"]), int(values["peak_rss_kib"])))
ratios = [k[0] / b[0] for k, b in zip(runs["kelmaro"], runs["bare"])]
med = lambda xs: statistics.median(xs)
kf, bf = med([r[0] for r in runs["kelmaro"]]), med([r[0] for r in runs["bare"]])
km, bm = med([r[1] for r in runs["kelmaro"]]), med([r[1] for r in runs["bare"]])
counts = {"kelmaro": [], "bare": []}
for line in open(f"{work}/instructions"):
    who, value = line.split()
    counts[who].append(int(value))
ki, bi = med(counts["kelmaro"]), med(counts["bare"])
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
import os
size = lambda p: os.path.getsize(p)
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), platform.machine())
lines = [
    f"Machine: {cpu}, {os.cpu_count()} cores; dummy Xorg, no window manager; {pairs} interleaved pairs after 2 warm-up runs each.",
    "",
    "| measure | kelmaro | bare Qt window | kelmaro / bare |",
    "|---|---|---|---|",
    f"| exec to first frame, instructions (callgrind, median of 3) | {ki:,} | {bi:,} | {ki / bi:.3f} |",
    f"| exec to first frame, wall clock, median (ms) | {kf:.1f} | {bf:.1f} | {med(ratios):.3f} (median of pair ratios) |",
    f"| peak resident memory after the first frame, median (KiB) | {km} | {bm} | {km / bm:.3f} |",
    f"| executable, stripped (bytes) | {size(work + '/kelmaro.stripped')} | {size(work + '/bare.stripped')} | |",
    f"| one round, wall clock (ms) | {round_ms:.4f} | | |",
    f"| one round, instructions (callgrind, {rounds} rounds) | {total // rounds:,} | | |",
    "",
    "Where a round's instructions go (inclusive, share of all rounds):",
    "",
] + [f"- {share:.1f} % {name}" for share, name in top]
open(report, "w").write("\n".join(lines) + "\n")
print("\n".join(lines))
