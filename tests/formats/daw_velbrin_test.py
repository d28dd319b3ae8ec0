#!/usr/bin/python3
"""velbrin in the DAW as a user's session moves it.
  automate: the mid gain automated from -6 to +6 dB over one second (Ardour splits its cycles
            at the points and ramps between them), a 440 Hz sine at -10 dBFS in: no frame of
            the output's second difference within the ramp and 4096 frames after it above
            twice the peak of steady runs at -6 and +6 dB;
  latency:  order 5 (a reference delayed by 4 frames, reported as latency) beside a track
            without the plug-in, both fed the same impulse: Ardour's compensation aligns the
            exports to the sample (flat settings: the same impulse at the same frame).
  daw_velbrin_test.py DAWDIR PLUGIN automate|latency WORK [daw.sh options]"""
import json
import os
import subprocess
import sys

import numpy as np

DAW, PLUGIN, KIND, WORK = sys.argv[1:5]
OPTIONS = sys.argv[5:]
sys.path.insert(0, DAW)
import wavio  # noqa: E402  (the harness's own reader and writer)

RATE = 44100
BASE = ["low=6", "high=-4", "midfreq=1000", "order=3", "type=1", "gain=0"]


def run(name, signal, plugin, params, options=()):
    os.makedirs(WORK, exist_ok=True)
    source = os.path.join(WORK, "in-%s.wav" % name)
    out = os.path.join(WORK, "out-%s.wav" % name)
    report = os.path.join(WORK, "daw-%s.json" % name)
    wavio.write_wav_float(source, signal, RATE)
    rc = subprocess.run([os.path.join(DAW, "daw.sh"), "--json", report] + list(options) + OPTIONS
                        + [plugin, source, out] + params, stdout=subprocess.DEVNULL).returncode
    if rc != 0:
        print("velbrin: the DAW run %s failed (%d): %s" % (name, rc,
              json.load(open(report)).get("verdict") if os.path.exists(report) else ""))
        sys.exit(1 if rc in (3, 4) else rc)
    return np.asarray(wavio.read_wav(out)[0], dtype=np.float64)


def curvature(out, start, end):
    d2 = np.abs(out[2:] - 2.0 * out[1:-1] + out[:-2]).max(axis=1)
    return d2[start - 1:end - 1]


def automate():
    t = np.arange(3 * RATE) / RATE
    sine = 10 ** (-10 / 20) * np.sin(2 * np.pi * 440 * t)
    signal = np.stack([sine, sine], axis=1).astype(np.float32)
    start, end = RATE // 2, RATE // 2 + RATE + 4096
    moved = run("ramp", signal, PLUGIN, BASE, ["--automate", "mid=0:-6,0.5:-6,1.5:6"])
    steady = max(curvature(run("steady%s" % mid, signal, PLUGIN, BASE + ["mid=%s" % mid]), start, end).max()
                 for mid in (-6, 6))
    worst = curvature(moved, start, end).max()
    print("velbrin: mid gain -6 to +6 dB automated over 1 s: peak second difference %.3g, %.2f x steady"
          % (worst, worst / steady))
    return worst <= 2.0 * steady


def latency():
    signal = np.zeros((RATE, 2), dtype=np.float32)
    signal[1000, :] = 0.5
    flat = ["low=0", "mid=0", "high=0", "midfreq=1000", "order=5", "type=1", "gain=0"]
    eq = run("order5", signal, PLUGIN, flat)
    plain = run("none", signal, "none", [])
    at, plainat = int(np.argmax(np.abs(eq[:, 0]))), int(np.argmax(np.abs(plain[:, 0])))
    off = float(np.max(np.abs(eq - plain)))
    print("velbrin: order 5 impulse at frame %d, without the plug-in at %d; largest difference %.3g"
          % (at, plainat, off))
    # Beside the impulse only the bank's small constant (1e-5) may differ.
    return at == plainat and off < 1e-4


sys.exit(0 if {"automate": automate, "latency": latency}[KIND]() else 1)
