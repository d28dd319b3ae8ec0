#!/usr/bin/python3
"""claphost lists a CLAP plug-in as its table describes it: the stable id, the version, the features
(audio-effect, the effect's kind, stereo), no latency at the defaults, and every parameter with
its symbol, name, range and default and, for a list, each step's text, then the bypass switch.
  clap_list_test.py CLAPHOST PLUGIN.clap TABLEPROGRAM velmora|velbrin VERSION"""
import subprocess
import sys

KINDS = {"velmora": "delay", "velbrin": "equalizer"}


def main(claphost, plugin, table, effect, version):
    run = subprocess.run([claphost, "list", plugin], capture_output=True, text=True)
    print(run.stdout, run.stderr, end="")
    if run.returncode != 0:
        return 1
    lines = [l.split("\t") for l in run.stdout.splitlines()]
    head = dict((l[0], l[1:]) for l in lines if l[0] != "param")
    params = [l[1:] for l in lines if l[0] == "param"]
    failures = []
    if head["id"] != ["velplugins." + effect]:
        failures.append("id %s" % head["id"])
    if head["features"] != ["audio-effect", KINDS[effect], "stereo"]:
        failures.append("features %s" % head["features"])
    if head["version"] != [version]:
        failures.append("version %s, the project's is %s" % (head["version"], version))
    if head["latency"] != ["0"]:
        failures.append("latency %s" % head["latency"])
    rows = [r.split("\t") for r in subprocess.run([table, effect], capture_output=True,
                                                  text=True, check=True).stdout.splitlines()]
    # After the table's parameters, the host's bypass switch.
    if not params or params[-1][0] != "dpf_bypass" or params[-1][2:6] != ["0", "1", "0", "1"]:
        failures.append("the last parameter is %s, not the bypass switch" % (params[-1:] or None))
    params = params[:-1]
    if len(rows) != len(params):
        failures.append("%d parameters, the table has %d" % (len(params), len(rows)))
    for row, got in zip(rows, params):
        symbol, name, lo, hi, default, _unit, items = row[:7]
        want = [symbol, name, float(lo), float(hi), float(default)]
        have = [got[0], got[1], float(got[2]), float(got[3]), float(got[4])]
        if want != have:
            failures.append("%s: %s, the table says %s" % (symbol, have, want))
        if items and (got[5] != "1" or got[6] != items):
            failures.append("%s: list %s (stepped %s), the table says %s" % (symbol, got[6], got[5], items))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
