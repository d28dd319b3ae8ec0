#!/usr/bin/python3
"""Two instances set differently in one session each sound as they do alone (the harness's
isolation.sh: A alone, B alone, A and B on two tracks of one session, bit for bit).

Ardour 7.3 now and then damages its heap while it exports and aborts when it closes the session
(in the destructor of its export channels; sessions with two tracks and no plug-in at all do it
too), and the file such a process exported may hold finite garbage. The harness renders such a
pass again while its retries last and keeps the last try with a teardown warning. So:
  - a comparison that fails on an export kept that way tells nothing about the plug-ins: the
    whole check runs again, at most RUNS times in all, each in a folder of its own;
  - a comparison that fails on exports from processes that ended cleanly fails at once;
  - any other failure of a run (exit 2, 3, 4) fails at once, with the harness's verdict.
  isolation_test.py DAWDIR [daw.sh options] PLUGIN in.wav OUTDIR A-settings B-settings"""
import json
import os
import subprocess
import sys

RUNS = 3
REPORTS = ("solo_a", "solo_b", "pair")


def report(path):
    """The harness's JSON report at the start of a file that may go on with its stderr."""
    try:
        text = open(path).read()
        return json.JSONDecoder().raw_decode(text[text.index("{"):])[0]
    except (OSError, ValueError):
        return {}


def damaged_exports(folder):
    """The render passes whose export a process wrote that then died (kept after the retries)."""
    found = []
    for name in REPORTS:
        for warning in report(os.path.join(folder, name + ".json")).get("teardown_warnings", []):
            if warning.startswith("render"):
                found.append("%s: %s" % (name, warning))
    return found


def main(argv):
    daw, arguments = argv[0], argv[1:]
    if len(arguments) < 5:
        print(__doc__)
        return 2
    head, outdir, settings = arguments[:-3], arguments[-3], arguments[-2:]
    for run in range(1, RUNS + 1):
        folder = os.path.join(outdir, "run%d" % run)
        rc = subprocess.run(["sh", os.path.join(daw, "isolation.sh")] + head + [folder] + settings).returncode
        damaged = damaged_exports(folder)
        for line in damaged:
            print("isolation_test: Ardour died after writing an export it kept: " + line)
        if rc != 1 or not damaged:
            if rc not in (0, 1):
                for name in REPORTS:
                    print("isolation_test: %s: %s" % (name, report(os.path.join(folder, name + ".json")).get("verdict")))
            return rc
        if run < RUNS:
            print("isolation_test: the outputs differ, but an export above came from a process that "
                  "died: the check runs again (%d of %d)" % (run + 1, RUNS))
    print("isolation_test: every run compared an export from a process that died: nothing shown")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
