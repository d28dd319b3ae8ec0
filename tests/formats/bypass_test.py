#!/usr/bin/python3
"""The bypass in the DAW, as a user meets it: a 440 Hz sine at -10 dBFS (half that on the right)
through the effect, the bypass switched on at 1 s and off at 2 s by an automation lane, and the
effect bypassed by the DAW's own switch for a whole run.
  - no click: the peak second difference within 4096 frames of each switch stays within +3 dB
    of the larger of the same window's in the steady effect's run and in the input;
  - bypassed, once faded (20 ms), the output is the input bit for bit (the DAW aligns what the
    plug-in reports as its latency), in the automated run and in the DAW-bypassed one;
  - back from the bypass, the output is the steady effect's again.
  bypass_test.py DAWDIR PLUGIN lv2|vst3 WORK [daw.sh options] [-- parameters]"""
import json
import os
import re
import subprocess
import sys

import numpy as np

DAW, PLUGIN, FORMAT, WORK = sys.argv[1:5]
REST = sys.argv[5:]
OPTIONS = REST[:REST.index("--")] if "--" in REST else REST
PARAMS = REST[REST.index("--") + 1:] if "--" in REST else []
sys.path.insert(0, DAW)
import wavio  # noqa: E402  (the harness's own reader and writer)

RATE = 44100
FADE = int(0.02 * RATE)
WINDOW = 4096
# LV2 hosts see the switch as "enabled" (1 heard, 0 bypassed), VST3 hosts as "Bypass".
LANE = ("lv2_enabled=0:1,1:1,1.001:0,2:0,2.001:1" if FORMAT == "lv2"
        else "Bypass=0:0,1:0,1.001:1,2:1,2.001:0")


def run(name, source, options):
    out = os.path.join(WORK, name + ".wav")
    report = os.path.join(WORK, name + ".json")
    rc = subprocess.run([os.path.join(DAW, "daw.sh"), "--json", report] + OPTIONS + options
                        + [PLUGIN, source, out] + PARAMS, stdout=subprocess.DEVNULL).returncode
    if rc != 0:
        print("bypass: the %s run failed (%d): %s" % (name, rc, json.load(open(report)).get("verdict")
                                                     if os.path.exists(report) else ""))
        sys.exit(1 if rc in (3, 4) else rc)
    return np.asarray(wavio.read_wav(out)[0], dtype=np.float32), json.load(open(report))


def switches(report):
    """The frames where the lane's value changes, as the DAW placed its points."""
    for event in report["events"]:
        if event.startswith("AUTOMATE "):
            points = [p.split(":") for p in event.split()[-1].split(",")]
            return [int(points[k][0]) for k in range(1, len(points)) if points[k][1] != points[k - 1][1]]
    raise SystemExit("bypass: the report has no automation lane")


def peak(signal, start):
    part = signal[max(start - WINDOW, 1) - 1:start + WINDOW + 1].astype(np.float64)
    return float(np.max(np.abs(part[2:] - 2 * part[1:-1] + part[:-2])))


def main():
    os.makedirs(WORK, exist_ok=True)
    t = np.arange(3 * RATE) / RATE
    sine = 0.316 * np.sin(2 * np.pi * 440 * t)
    source = os.path.join(WORK, "in.wav")
    wavio.write_wav_float(source, np.stack([sine, 0.5 * sine], axis=1), RATE)
    heard = wavio.read_wav(source)[0].astype(np.float32)

    switched, report = run("switched", source, ["--automate", LANE])
    steady, _ = run("steady", source, [])
    bypassed, _ = run("bypassed", source, ["--bypass"])
    on, off = switches(report)

    faults = []
    for name, at in (("on", on), ("off", off)):
        rise = 20 * np.log10(peak(switched, at) / max(peak(steady, at), peak(heard, at)))
        print("bypass %s at frame %d: peak second difference %+.2f dB against the steady runs" % (name, at, rise))
        if rise > 3.0:
            faults.append("the switch %s clicks: %+.2f dB" % (name, rise))
    # A switch may reach the plug-in up to a cycle late (1024 frames).
    spans = (("the automated bypass", switched[on + FADE + 1024:off], heard[on + FADE + 1024:off]),
             ("the DAW's bypass", bypassed[FADE:len(heard)], heard[FADE:]),
             ("the effect after the bypass", switched[off + FADE + 1024:], steady[off + FADE + 1024:]))
    for name, got, want in spans:
        wrong = int(np.count_nonzero(got != want))
        print("%s: %d of %d frames differ" % (name, wrong, len(want)))
        if wrong:
            faults.append("%s is not what it should be in %d frames" % (name, wrong))
    for fault in faults:
        print("bypass: " + fault)
    return 1 if faults else 0


sys.exit(main())
