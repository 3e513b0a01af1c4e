#!/usr/bin/env python3
"""Fails when the register's access code shows in the clear: in what vajh-tool prints while setting
it, or in any file of the working folder afterwards (store, settings, logs).

  secrets_check.py VAJH_TOOL
"""
import os
import re
import subprocess
import sys
import tempfile

CODES = ["7391", "0582"]


def in_clear(code, data):
    """The code as text of its own, not a chance run of digits inside a hash or salt."""
    for encoded in (code.encode("ascii"), code.encode("utf-16-le")):
        step = 2 if len(encoded) > len(code) else 1
        for match in re.finditer(re.escape(encoded), data):
            before = data[max(0, match.start() - step):match.start()]
            after = data[match.end():match.end() + step]
            if not (before and re.fullmatch(rb"[0-9A-Za-z+/]\x00?", before)) and \
               not (after and re.fullmatch(rb"[0-9A-Za-z+/]\x00?", after)):
                return True
    return False


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    tool = os.path.abspath(sys.argv[1])
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    problems = []
    with tempfile.TemporaryDirectory(prefix="vajh-secret-") as folder:
        subprocess.run([tool, "init"], cwd=folder, env=env, check=True, capture_output=True)
        for code in CODES:
            done = subprocess.run([tool, "set-access-code"], cwd=folder, env=env, input=(code + "\n").encode(),
                                  capture_output=True)
            if done.returncode != 0:
                problems.append(f"set-access-code failed: {done.stderr.decode(errors='replace')}")
            for stream, data in (("output", done.stdout), ("error output", done.stderr)):
                if in_clear(code, data):
                    problems.append(f"set-access-code shows the code in its {stream}")
            for name in sorted(os.listdir(folder)):
                with open(os.path.join(folder, name), "rb") as file:
                    if in_clear(code, file.read()):
                        problems.append(f"{name} holds the access code {code} in the clear")
    for problem in problems:
        print("FAILED:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
