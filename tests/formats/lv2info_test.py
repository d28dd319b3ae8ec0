#!/usr/bin/python3
"""lv2info lists every parameter of a plug-in as its table describes it: symbol and name,
range, default and, for a list, its texts as scale points (an enumeration); the Turtle that
lv2info writes (-p) gives each parameter its unit, and the plug-in its class (delay; EQ).
  lv2info_test.py TABLEPROGRAM BUNDLEDIR velmora|velbrin"""
import os
import re
import subprocess
import sys
import tempfile

UNITS = {"": None, "dB": "db", "Hz": "hz", "ms": "ms", "%": "pc"}
CLASSES = {"velmora": "DelayPlugin", "velbrin": "MultiEQPlugin"}


def ports(text):
    """The control ports of lv2info's listing, in order."""
    found = []
    for block in re.split(r"\n\tPort \d+:\n", text)[1:]:
        # Control inputs only: velbrin's latency is a control output.
        if "ControlPort" not in block or "OutputPort" in block:
            continue
        field = lambda name: re.search(r"^\t\t%s:\s+(.*)$" % name, block, re.M).group(1).strip()
        points = dict((float(v), label) for v, label in
                      re.findall(r"^\t\t\t(-?[\d.]+) = \"(.*)\"$", block, re.M))
        found.append({"symbol": field("Symbol"), "name": field("Name"),
                      "min": float(field("Minimum")), "max": float(field("Maximum")),
                      "default": float(field("Default")), "points": points,
                      "enumeration": "lv2core#enumeration" in block})
    return found


def units(turtle):
    """Each port symbol's unit in the Turtle description: the blocks of lv2:port, each with
    its nested blocks (scale points), taken apart by their brackets."""
    out = {}
    start = turtle.index("lv2:port")
    depth, block = 0, ""
    for c in turtle[start:]:
        if c == "[":
            depth += 1
        if depth > 0:
            block += c
        if c == "]":
            depth -= 1
            if depth == 0:
                symbol = re.search(r'lv2:symbol "([^"]+)"', block)
                unit = re.search(r"units#unit> <http://lv2plug.in/ns/extensions/units#(\w+)>", block)
                if symbol:
                    out[symbol.group(1)] = unit.group(1) if unit else None
                block = ""
        if c == "." and depth == 0:
            break
    return out


def main():
    table, bundles, effect = sys.argv[1:4]
    uri = "urn:velplugins:" + effect
    env = dict(os.environ, LV2_PATH=os.path.abspath(bundles))
    expected = [line.split("\t") for line in
                subprocess.run([table, effect], check=True, capture_output=True,
                               text=True).stdout.splitlines()]
    listing = subprocess.run(["lv2info", uri], env=env, check=True, capture_output=True,
                             text=True).stdout
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["lv2info", "-p", os.path.join(work, "p.ttl"), uri], env=env, check=True,
                       capture_output=True)
        turtle = open(os.path.join(work, "p.ttl")).read()
    listed, unitof = ports(listing), units(turtle)
    faults = []
    if not re.search(r"\ba lv2:%s\b" % CLASSES[effect], turtle):
        faults.append("the plug-in is no lv2:%s" % CLASSES[effect])
    if not re.search(r"^\tName:\s+%s$" % effect, listing, re.M):
        faults.append("the plug-in is not named %s" % effect)
    if len(listed) != len(expected):
        faults.append("%d control ports, the table has %d" % (len(listed), len(expected)))
    for want, got in zip(expected, listed):
        symbol, name, low, high, default, unit, items = want
        items = items.split(",") if items else []
        if (got["symbol"], got["name"]) != (symbol, name):
            faults.append("port %s %r, the table says %s %r" % (got["symbol"], got["name"], symbol, name))
        if (got["min"], got["max"], got["default"]) != (float(low), float(high), float(default)):
            faults.append("%s: range %g..%g default %g, the table says %s..%s default %s"
                          % (symbol, got["min"], got["max"], got["default"], low, high, default))
        if unitof.get(symbol) != UNITS[unit]:
            faults.append("%s: unit %s, the table says %r" % (symbol, unitof.get(symbol), unit))
        if items and (not got["enumeration"] or
                      got["points"] != dict((float(i), t) for i, t in enumerate(items))):
            faults.append("%s: list %r, the table says %r" % (symbol, got["points"], items))
    for fault in faults:
        print("lv2info: " + fault)
    if not faults:
        print("lv2info: %s lists all %d parameters as the table describes them" % (effect, len(expected)))
    return 1 if faults else 0


sys.exit(main())
