#!/usr/bin/python3
"""lv2info lists every parameter of a plug-in as its table describes it: symbol and name,
range, default and, for a list, its texts as scale points (an enumeration); the Turtle that
lv2info writes (-p) gives each parameter its unit and, where the table says so, a logarithmic
scale, and the plug-in its class (delay; EQ). After the table's parameters comes the host's
bypass switch (the port designated lv2:enabled), and the audio ports are one stereo group,
left and right, in and out. Its version is the project's (an even minor version: a release).
  lv2info_test.py TABLEPROGRAM BUNDLEDIR velmora|velbrin VERSION"""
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


def portblocks(turtle):
    """Each port's block in the Turtle description by its symbol: the blocks of lv2:port, each
    with its nested blocks (scale points), taken apart by their brackets."""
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
                if symbol:
                    out[symbol.group(1)] = block
                block = ""
        if c == "." and depth == 0:
            break
    return out


def unit(block):
    found = re.search(r"units#unit> <http://lv2plug.in/ns/extensions/units#(\w+)>", block)
    return found.group(1) if found else None


def audiofaults(blocks):
    """The audio ports as one stereo group: in 1 and out 1 left, in 2 and out 2 right."""
    faults, groups = [], set()
    for symbol, side in (("lv2_audio_in_1", "left"), ("lv2_audio_in_2", "right"),
                         ("lv2_audio_out_1", "left"), ("lv2_audio_out_2", "right")):
        block = blocks.get(symbol, "")
        group = re.search(r"port-groups#group> <([^>]+)>", block)
        if not group or not re.search(r"lv2:designation <http://lv2plug.in/ns/ext/port-groups#%s>" % side, block):
            faults.append("%s is not the %s of a group" % (symbol, side))
        else:
            groups.add(group.group(1))
    return faults, groups


def main():
    table, bundles, effect, version = sys.argv[1:5]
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
    listed, blocks = ports(listing), portblocks(turtle)
    faults, groups = audiofaults(blocks)
    # lv2info shows the plug-in only; the group's own kind is in the bundle.
    bundle = ""
    for name in sorted(os.listdir(os.path.join(bundles, effect + ".lv2"))):
        if name.endswith(".ttl"):
            with open(os.path.join(bundles, effect + ".lv2", name)) as f:
                bundle += f.read()
    if len(groups) != 1 or not all(re.search(r"<%s>\s+a pg:Group , pg:StereoGroup" % re.escape(g), bundle)
                                   for g in groups):
        faults.append("the audio ports are not one stereo group: %s" % sorted(groups))
    bypass = [p for p in listed if "lv2:designation lv2:enabled" in blocks.get(p["symbol"], "")]
    if [p["symbol"] for p in listed[-1:]] != [p["symbol"] for p in bypass] or \
            (bypass[0]["min"], bypass[0]["max"], bypass[0]["default"]) != (0, 1, 1):
        faults.append("no single on-off port designated lv2:enabled, on by default, after the table's")
    listed = [p for p in listed if p not in bypass]
    if not re.search(r"\ba lv2:%s\b" % CLASSES[effect], turtle):
        faults.append("the plug-in is no lv2:%s" % CLASSES[effect])
    _, minor, micro = version.split(".")
    shown = (re.search(r"lv2:minorVersion (\d+)", turtle), re.search(r"lv2:microVersion (\d+)", turtle))
    if [m.group(1) if m else None for m in shown] != [minor, micro] or int(minor) % 2:
        faults.append("version %s, expected %s with an even minor version"
                      % ([m.group(1) if m else None for m in shown], version))
    if not re.search(r"^\tName:\s+%s$" % effect, listing, re.M):
        faults.append("the plug-in is not named %s" % effect)
    if len(listed) != len(expected):
        faults.append("%d control ports, the table has %d" % (len(listed), len(expected)))
    for want, got in zip(expected, listed):
        symbol, name, low, high, default, unitname, items, scale = want
        items = items.split(",") if items else []
        if (got["symbol"], got["name"]) != (symbol, name):
            faults.append("port %s %r, the table says %s %r" % (got["symbol"], got["name"], symbol, name))
        if (got["min"], got["max"], got["default"]) != (float(low), float(high), float(default)):
            faults.append("%s: range %g..%g default %g, the table says %s..%s default %s"
                          % (symbol, got["min"], got["max"], got["default"], low, high, default))
        block = blocks.get(symbol, "")
        if unit(block) != UNITS[unitname]:
            faults.append("%s: unit %s, the table says %r" % (symbol, unit(block), unitname))
        if ("port-props#logarithmic" in block) != (scale == "log"):
            faults.append("%s: %s scale, the table says %s" % (symbol, "a logarithmic" if scale != "log" else "a linear",
                                                              "logarithmic" if scale == "log" else "linear"))
        if items and (not got["enumeration"] or
                      got["points"] != dict((float(i), t) for i, t in enumerate(items))):
            faults.append("%s: list %r, the table says %r" % (symbol, got["points"], items))
    for fault in faults:
        print("lv2info: " + fault)
    if not faults:
        print("lv2info: %s lists all %d parameters as the table describes them, its bypass and its "
              "stereo ports" % (effect, len(expected)))
    return 1 if faults else 0


sys.exit(main())
