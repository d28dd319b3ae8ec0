#!/usr/bin/env python3
"""Reads a picture of plughost plot back: well-formed XML, an SVG of about 800 x 400 that
scales, labelled axes, a legend for both channels, and curves that say what they should.

  svgcheck.py <picture.svg> eq|echo|silent [text that the picture must hold]...

For "eq" and "echo" the numbers are read back from the drawing through the labelled ticks:
  eq:   eq-at=<Hz>:<dB> - the left curve's level at that frequency, within 0.3 dB
  echo: spike=<s>:<dB> - a right-output stem at that time (within a pixel) and level (0.3 dB)
"""
import math
import re
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"
failures = []


def fail(text):
    failures.append(text)


def classes(element):
    return element.get("class", "").split()


def ticks(root, parse):
    """The tick labels below (x) and left of (y) the plot: value -> coordinate."""
    xs, ys = {}, {}
    for t in root.iter(NS + "text"):
        if "tick" not in classes(t) or t.text is None:
            continue
        value = parse(t.text)
        if value is None:
            continue
        if t.get("text-anchor") == "middle":
            xs[value] = float(t.get("x"))
        elif t.get("text-anchor") == "end":
            ys[value] = float(t.get("y")) - 4  # the labels sit 4 units below their lines
    return xs, ys


def number(text):
    text = text.strip()
    scale = 1
    if text.endswith("k"):
        text, scale = text[:-1], 1000
    try:
        return float(text) * scale
    except ValueError:
        return None


def mapping(points, log):
    """A straight line through the two farthest labelled points: coordinate -> value."""
    values = sorted(points)
    if len(values) < 3:
        fail("fewer than three labelled ticks on an axis: %s" % values)
        return lambda c: float("nan")
    a, b = values[0], values[-1]
    fa, fb = (math.log10(a), math.log10(b)) if log else (a, b)
    ca, cb = points[a], points[b]

    def value(c):
        v = fa + (c - ca) / (cb - ca) * (fb - fa)
        return 10 ** v if log else v

    return value


def main():
    path, kind, *rest = sys.argv[1:]
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        print("FAILED: %s is not well-formed XML: %s" % (path, e))
        return 1
    if root.tag != NS + "svg":
        fail("the root element is %s, not svg" % root.tag)
    width, height = float(root.get("width", 0)), float(root.get("height", 0))
    if width != 800 or not 380 <= height <= 480:
        fail("size %g x %g, not about 800 x 400" % (width, height))
    if root.get("viewBox") != "0 0 %d %d" % (width, height):
        fail("no view box matching the size, so the picture would not scale: %s" % root.get("viewBox"))

    texts = [t.text or "" for t in root.iter(NS + "text")]
    alltext = "\n".join(texts)
    for want in [w for w in rest if "=" not in w]:
        if want not in alltext:
            fail("no text %r in the picture; its texts: %s" % (want, texts))
    fontsizes = [float(m) for m in re.findall(r"font-size:([0-9.]+)px", root.find(NS + "style").text)]
    if not fontsizes or min(fontsizes) < 11:
        fail("text smaller than 11 units would not stay legible scaled down: %s" % fontsizes)

    if kind == "eq":
        for want in ["20", "100", "1k", "10k", "20k", "dB", "frequency in Hz", "left channel", "right channel"]:
            if want not in texts:
                fail("no label %r" % want)
        lines = {c: [p for p in root.iter(NS + "polyline") if c in classes(p)] for c in ("left", "right")}
        for c, found in lines.items():
            if len(found) != 1:
                fail("%d polylines for the %s channel, not 1" % (len(found), c))
        xs, ys = ticks(root, number)
        tofreq, todb = mapping(xs, True), mapping(ys, False)
        if lines["left"]:
            points = [tuple(map(float, p.split(","))) for p in lines["left"][0].get("points").split()]
            if len(points) < 200:
                fail("the left curve has %d points, not a few hundred" % len(points))
            curve = [(tofreq(x), todb(y)) for x, y in points]
            for arg in [w for w in rest if w.startswith("eq-at=")]:
                f, db = map(float, arg[6:].split(":"))
                f = min(max(f, curve[0][0]), curve[-1][0])  # the ends, read back, may round past 20 Hz
                below = [p for p in curve if p[0] <= f][-1]
                above = [p for p in curve if p[0] >= f][0]
                if above[0] == below[0]:
                    got = below[1]
                else:
                    t = math.log(f / below[0]) / math.log(above[0] / below[0])
                    got = below[1] + t * (above[1] - below[1])
                if abs(got - db) > 0.3:
                    fail("the left curve shows %.2f dB at %g Hz, expected %.2f" % (got, f, db))
    elif kind == "echo":
        for want in ["0", "dB", "time in seconds", "left output", "right output"]:
            if want not in texts:
                fail("no label %r" % want)
        stems = {c: [p for p in root.iter(NS + "path") if c in classes(p)] for c in ("leftstem", "rightstem")}
        for c, found in stems.items():
            if len(found) != 1:
                fail("%d paths of %s, not 1" % (len(found), c))
        xs, ys = ticks(root, number)
        totime, todb = mapping(xs, False), mapping(ys, False)
        if stems["rightstem"]:
            d = stems["rightstem"][0].get("d")
            spikes = [(totime(float(x)), todb(float(top)))
                      for x, bottom, top in re.findall(r"M([-0-9.]+) ([-0-9.]+)V([-0-9.]+)", d)]
            pixel = totime(1) - totime(0)
            for arg in [w for w in rest if w.startswith("spike=")]:
                s, db = map(float, arg[6:].split(":"))
                near = [p for p in spikes if abs(p[0] - s) <= 1.5 * pixel]
                if not near:
                    fail("no right-output stem at %g s" % s)
                elif min(abs(p[1] - db) for p in near) > 0.3:
                    fail("the stem at %g s shows %s dB, expected %.2f" % (s, [round(p[1], 2) for p in near], db))
    elif kind == "silent":
        if not any("No output" in t for t in texts):
            fail("a silent effect's picture does not say so")
    if failures:
        for f in failures:
            print("FAILED: %s: %s" % (path, f))
        return 1
    print("%s: well-formed, %g x %g, as expected" % (path, width, height))
    return 0


if __name__ == "__main__":
    sys.exit(main())
