#!/usr/bin/env python3
"""Damaged copies of Jet sample files through `vajh-tool import-mdb`.

Each sample is cut short by a few lengths and copied with 1 to 20 bytes changed at random (seeded);
every copy is moved in into a fresh folder. Whatever the Jet library does with a copy (read it,
refuse it, hang, crash), the tool must end on time with exit code 1 or 0 and a Persian message, and
a refused move-in must leave no store. Prints a tally of the outcomes and the slowest run.

    python3 tests/reliability/jet_damage_sweep.py --tool build/vajh-tool --copies 200 \\
        ../shared/fixtures/jet4/fixedNumericTestV2000.mdb ../shared/fixtures/jet4/testUnicodeCompV2003.mdb
"""
import argparse
import collections
import os
import random
import subprocess
import sys
import tempfile
import time

CUTS = [100, 1111, 4096, 4097, 8197, 20000, 60000, 100000, 200000]
# The reader is stopped after 30 s plus a second per MiB; a run this long has hung the tool itself.
LIMIT = 120


def damaged_copies(sample, copies):
    data = open(sample, "rb").read()
    for cut in CUTS:
        if cut < len(data):
            yield f"cut {cut}", data[:-cut]
    for seed in range(copies):
        rng = random.Random(seed)
        changed = bytearray(data)
        for _ in range(rng.randint(1, 20)):
            changed[rng.randrange(len(changed))] = rng.randrange(256)
        yield f"seed {seed}", bytes(changed)


def outcome(tool, name, data):
    with tempfile.TemporaryDirectory() as work:
        old = os.path.join(work, "kelbor.mdb")
        with open(old, "wb") as f:
            f.write(data)
        store = os.path.join(work, "store")
        os.makedirs(store)
        started = time.monotonic()
        try:
            run = subprocess.run([tool, "import-mdb", old], cwd=store, capture_output=True, timeout=LIMIT)
        except subprocess.TimeoutExpired:
            return "hung the tool", LIMIT, []
        seconds = time.monotonic() - started
        said = run.stderr.decode(errors="replace").strip().splitlines()[-1:] or [""]
        problems = []
        if run.returncode not in (0, 1):
            problems.append(f"{name}: exit code {run.returncode}")
        if run.returncode == 1 and not any("\u0600" <= ch <= "\u06ff" for ch in said[0]):
            problems.append(f"{name}: no Persian message: {said[0]!r}")
        if run.returncode == 1 and os.listdir(store):
            problems.append(f"{name}: a refused move-in left {os.listdir(store)}")
        kind = "moved in" if run.returncode == 0 else said[0].replace(old, "FILE")
        return kind, seconds, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--copies", type=int, default=200)
    parser.add_argument("samples", nargs="+")
    args = parser.parse_args()
    args.tool = os.path.abspath(args.tool)
    tally = collections.Counter()
    problems = []
    slowest = (0.0, "")
    for sample in args.samples:
        for name, data in damaged_copies(sample, args.copies):
            label = f"{os.path.basename(sample)} {name}"
            kind, seconds, found = outcome(args.tool, label, data)
            tally[kind] += 1
            problems += found
            slowest = max(slowest, (seconds, label))
    for kind, count in tally.most_common():
        print(f"{count:5}  {kind}")
    print(f"slowest: {slowest[1]} {slowest[0]:.1f} s")
    for problem in problems:
        print("PROBLEM", problem)
    return 1 if problems or tally["hung the tool"] else 0


if __name__ == "__main__":
    sys.exit(main())
