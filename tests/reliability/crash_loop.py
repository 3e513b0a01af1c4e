#!/usr/bin/env python3
"""Kills the program's writers with SIGKILL at random moments and checks what they leave behind.

writes: crash_loop posts, edits and deletes rows through Dataset; after each kill the store must
        pass PRAGMA integrity_check, hold every write it reported and lack every delete it reported
        (the one write under way at the kill may have landed or not, never half).
tools:  vajh-tool init, export-absorption and export-request are killed while they run; the folder
        must then hold no store or a complete one, and no transfer file that differs from the one an
        undisturbed run writes.

Exit status 0 when every check held; the figures go to standard output.
"""
import argparse
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

STORE = "kelbor.db"


def integrity(path):
    db = sqlite3.connect(path)
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        db.close()


def tables(path):
    db = sqlite3.connect(path)
    try:
        return {row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
    finally:
        db.close()


def run_killed(command, delay, cwd=None):
    """Starts command, kills it after delay seconds (or lets it end), returns (stdout, killed)."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=delay)
        killed = False
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGKILL)
        killed = True
    out = process.stdout.read()
    process.wait()
    return out, killed


# ------------------------------------------------------------------------------------------------
# writes


def stored_rows(path):
    db = sqlite3.connect(path)
    try:
        return {key: (title, int(amount) if amount is not None else None)
                for key, title, amount in db.execute("SELECT cod_tarh, onvan_tarh, jazb FROM list_tarh")}
    finally:
        db.close()


def replay(lines, expected):
    """Applies the completed operations; returns (completed count, the operation under way or None)."""
    completed = 0
    pending = None
    for line in lines:
        fields = line.split("\t")
        if fields[0] == "B":
            pending = fields[1:]
        elif fields[0] == "C" and pending:
            apply(pending, expected)
            completed += 1
            pending = None
    return completed, pending


def apply(operation, rows):
    kind, key = operation[0], operation[1]
    if kind == "D":
        rows.pop(key, None)
    else:
        rows[key] = (operation[2], int(operation[3]))


def check_writes(args, work):
    store = os.path.join(work, STORE)
    subprocess.run([args.loop, store, "0", "0"], check=True)
    expected = stored_rows(store)
    rng = random.Random(args.seed)
    figures = {"kills": 0, "writes reported": 0, "under way at the kill": 0, "landed of those": 0}
    failures = []
    for i in range(args.kills):
        delay = rng.uniform(0.05, args.max_delay)
        out, killed = run_killed([args.loop, store, str(args.seed * 100000 + i)], delay)
        figures["kills"] += killed
        text = out.decode("utf-8", "replace")
        lines = text.split("\n")[:-1]  # a line cut by the kill has no end and claims nothing
        before = dict(expected)
        completed, pending = replay(lines, expected)
        figures["writes reported"] += completed

        verdict = integrity(store)
        if verdict != "ok":
            failures.append(f"kill {i}: integrity_check says {verdict}")
            break
        actual = stored_rows(store)
        allowed_pending = None
        if pending:
            figures["under way at the kill"] += 1
            allowed_pending = dict(expected)
            apply(pending, allowed_pending)
            if actual == allowed_pending and actual != expected:
                figures["landed of those"] += 1
        if actual != expected and actual != allowed_pending:
            lost = sorted(set(expected) - set(actual))
            extra = sorted(set(actual) - set(expected))
            changed = sorted(k for k in set(expected) & set(actual) if expected[k] != actual[k])
            failures.append(f"kill {i}: lost {lost[:5]}, unexpected {extra[:5]}, differing {changed[:5]} "
                            f"(pending {pending}, {len(before)} rows before)")
            break
        expected = actual
    return figures, failures


# ------------------------------------------------------------------------------------------------
# tools


def tool_env():
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env["VAJH_NOW"] = "2026-12-12T10:20:30"
    return env


def run_tool(args, cwd, *verb, delay=None, watch=None):
    """Runs a verb to its end (returns its duration), or kills it: `delay` seconds after its start,
    or, with `watch`, `delay` seconds after a file first appears in that folder (returns whether
    the kill came before the verb ended)."""
    command = [args.tool, *verb]
    if delay is None:
        started = time.monotonic()
        done = subprocess.run(command, cwd=cwd, env=tool_env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(verb)} failed: {done.stderr.decode(errors='replace')}")
        return time.monotonic() - started
    process = subprocess.Popen(command, cwd=cwd, env=tool_env(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    if watch:
        # Aim at the moments that matter: while the file is being made.
        while process.poll() is None and not os.listdir(watch):
            time.sleep(0.0002)
    try:
        process.wait(timeout=delay)
        return False
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGKILL)
        process.wait()
        return True


def prepared_store(args, folder):
    """A store with projects, a fiscal year and one request of three lines."""
    run_tool(args, folder, "init")
    db = sqlite3.connect(os.path.join(folder, STORE))
    with db:
        for i in range(40):
            db.execute("INSERT INTO list_tarh (Cod_manb, onvan_manb, cod_tarh, onvan_tarh, jazb, atbar, takhsis)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)",
                       (1 + i % 3, "استانی", f"{1000 + i}", f"طرح شماره {i}", i * 1000, i * 5000, i * 3000))
        db.execute("INSERT INTO masolin (sal, sh_hesab) VALUES (1395, '123')")
        for i in range(3):
            db.execute("INSERT INTO darkhast_vajh_1395 (sh_darkhast, Cod_manb, onvan_manb, cod_tarh, onvan_tarh,"
                       " mablagh_darkhasti) VALUES (1, 1, 'استانی', ?, ?, ?)", (f"{1000 + i}", f"طرح {i}", 1000 + i))
    db.close()


def folder_files(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}


def check_tools(args, work):
    rng = random.Random(args.seed + 1)
    failures = []
    figures = {"tool kills": 0, "store none": 0, "store complete": 0, "transfer files checked": 0,
               "plain files left whole": 0, "temporary files left": 0}

    leftovers = set()
    reference = os.path.join(work, "reference")
    os.makedirs(reference)
    init_time = run_tool(args, reference, "init")
    complete = tables(os.path.join(reference, STORE))
    shutil.rmtree(reference)

    data = os.path.join(work, "data")
    os.makedirs(data)
    prepared_store(args, data)
    exports = {
        "export-absorption": ["--agency", "12"],
        "export-request": ["--agency", "12", "--number", "1"],
    }
    expected_files = {}
    export_time = {}
    for verb, options in exports.items():
        out = os.path.join(work, "expected-" + verb)
        os.makedirs(out)
        export_time[verb] = run_tool(args, data, verb, out, *options)
        expected_files[verb] = folder_files(out)
        if not expected_files[verb]:
            failures.append(f"{verb} wrote nothing when undisturbed")
            return figures, failures
        # A kill between writing the plain text and encrypting it leaves the plain file, as a failed
        # encryption does; it must then be whole.
        for name in list(expected_files[verb]):
            plain = os.path.join(work, "plain-" + name)
            run_tool(args, work, "decrypt", os.path.join(out, name), plain)
            expected_files[verb][name[:-1]] = open(plain, "rb").read()

    for i in range(args.tool_kills):
        verb = ["init", "export-absorption", "export-request"][i % 3]
        folder = os.path.join(work, f"run{i}")
        os.makedirs(folder)
        # Every other kill waits for the first file to appear, then strikes within the next moments.
        watch = folder if (i // 3) % 2 else None
        if verb == "init":
            delay = rng.uniform(0, init_time * (0.3 if watch else 1.2))
            figures["tool kills"] += run_tool(args, folder, "init", delay=delay, watch=watch)
            path = os.path.join(folder, STORE)
            if not os.path.exists(path):
                figures["store none"] += 1
            elif integrity(path) == "ok" and tables(path) >= complete:
                figures["store complete"] += 1
            else:
                failures.append(f"kill {i} of init after {delay:.3f} s left a store with tables "
                                f"{sorted(tables(path))} of {len(complete)}")
        else:
            delay = rng.uniform(0, export_time[verb] * (0.3 if watch else 1.2))
            figures["tool kills"] += run_tool(args, data, verb, folder, *exports[verb], delay=delay, watch=watch)
            for name, content in folder_files(folder).items():
                if name in expected_files[verb]:
                    figures["transfer files checked" if name.endswith("t") else "plain files left whole"] += 1
                    if content != expected_files[verb][name]:
                        failures.append(f"kill {i} of {verb} after {delay:.3f} s left {name} differing "
                                        f"({len(content)} of {len(expected_files[verb][name])} bytes)")
                else:
                    figures["temporary files left"] += 1
                    leftovers.add(re.sub(r"\d", "#", name))
        shutil.rmtree(folder)
    if leftovers:
        figures["left behind"] = " ".join(sorted(leftovers))
    return figures, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--loop", required=True, help="the crash_loop program")
    parser.add_argument("--tool", help="vajh-tool (for --mode tools)")
    parser.add_argument("--mode", choices=["writes", "tools", "both"], default="both")
    parser.add_argument("--kills", type=int, default=100, help="kills of crash_loop (default 100)")
    parser.add_argument("--tool-kills", type=int, default=30, help="kills of vajh-tool (default 30)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-delay", type=float, default=0.8, help="latest kill after start, in seconds")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    args.loop = os.path.abspath(args.loop)
    args.tool = os.path.abspath(args.tool) if args.tool else None

    work = tempfile.mkdtemp(prefix="vajh-crash-")
    failures = []
    try:
        if args.mode in ("writes", "both"):
            figures, found = check_writes(args, work)
            print("writes:", ", ".join(f"{k} {v}" for k, v in figures.items()))
            failures += found
        if args.mode in ("tools", "both"):
            if not args.tool:
                parser.error("--mode tools needs --tool")
            figures, found = check_tools(args, work)
            print("tools:", ", ".join(f"{k} {v}" for k, v in figures.items()))
            failures += found
    finally:
        if args.keep or failures:
            print("work folder kept:", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
