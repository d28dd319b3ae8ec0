#!/usr/bin/python3
"""A plug-in in the DAW at 48000 Hz against 44100 Hz.
  echo: a serial tap of 250 ms on an impulse on the left: the first echo lands on the right,
        250 ms later at each rate (12000 frames at 48000, 11025 at 44100), at half the
        impulse (volume 100 %, feedback 50 %), and nothing louder comes before it;
  eq:   the response at 50 Hz, the mid frequency and 15 kHz equals that at 44100 Hz within
        0.05 dB.
  rate_test.py DAWDIR PLUGIN echo|eq WORK [daw.sh options] [-- eq parameters]"""
import json
import os
import subprocess
import sys

import numpy as np

DAW, PLUGIN, KIND, WORK = sys.argv[1:5]
REST = sys.argv[5:]
OPTIONS = REST[:REST.index("--")] if "--" in REST else REST
sys.path.insert(0, DAW)
import wavio  # noqa: E402  (the harness's own reader and writer)

ECHO = ["type=2", "echo1=1", "echo1 volume=100", "echo1 delay=250", "echo1 feedback=50",
        "echo2=0", "echo3=0", "echo4=0"]
EQ = REST[REST.index("--") + 1:] if "--" in REST else ["low=6", "mid=-3", "high=4", "midfreq=1000",
                                                       "order=1", "type=1", "gain=0"]
MIDFREQ = int(float([p for p in EQ if p.startswith("midfreq=")][0].split("=")[1]))
FREQUENCIES = (50, MIDFREQ, 15000)
SEGMENT = 0.5  # seconds of each sine; the middle 0.3 s are measured (whole periods of each)


def run(rate, signal, params):
    os.makedirs(WORK, exist_ok=True)
    source = os.path.join(WORK, "in-%d.wav" % rate)
    out = os.path.join(WORK, "out-%d.wav" % rate)
    wavio.write_wav_float(source, signal, rate)
    report = os.path.join(WORK, "daw-%d.json" % rate)
    rc = subprocess.run([os.path.join(DAW, "daw.sh"), "--rate", str(rate), "--json", report]
                        + OPTIONS + [PLUGIN, source, out] + params,
                        stdout=subprocess.DEVNULL).returncode
    if rc != 0:
        print("rate: the DAW run at %d Hz failed (%d): %s" % (rate, rc,
              json.load(open(report)).get("verdict") if os.path.exists(report) else ""))
        sys.exit(1 if rc in (3, 4) else rc)
    return np.asarray(wavio.read_wav(out)[0], dtype=np.float64)


def echo(rate):
    signal = np.zeros((rate, 2))
    signal[1000, 0] = 1.0
    out = run(rate, signal, ECHO)
    expected = 1000 + 250 * rate // 1000
    right = np.abs(out[:, 1])
    first = int(np.argmax(right > 0.25))
    faults = []
    if first != expected:
        faults.append("first echo at frame %d, expected %d" % (first, expected))
    if abs(right[expected] - 0.5) > 1e-3:
        faults.append("echo of %g at frame %d, expected 0.5" % (right[expected], expected))
    print("rate %d: first echo at frame %d (%.3f ms after the impulse), %g"
          % (rate, first, (first - 1000) * 1000.0 / rate, right[first]))
    return faults


def amplitude(x, f, rate):
    t = np.arange(len(x)) / rate
    return abs(np.dot(x, np.exp(-2j * np.pi * f * t))) * 2 / len(x)


def eq(rate):
    n = int(SEGMENT * rate)
    t = np.arange(n) / rate
    signal = np.concatenate([0.25 * np.sin(2 * np.pi * f * t) for f in FREQUENCIES])
    out = run(rate, np.stack([signal, signal], axis=1), EQ)
    gains = {}
    for k, f in enumerate(FREQUENCIES):
        window = slice(k * n + int(0.1 * rate), k * n + int(0.4 * rate))
        gains[f] = [20 * np.log10(amplitude(out[window, c], f, rate) / amplitude(signal[window], f, rate))
                    for c in (0, 1)]
    print("rate %d: response " % rate + ", ".join("%d Hz %.4f/%.4f dB" % (f, g[0], g[1])
                                               for f, g in gains.items()))
    return gains


def main():
    if KIND == "echo":
        faults = echo(44100) + echo(48000)
    else:
        low, high = eq(44100), eq(48000)
        faults = ["%d Hz: %.4f dB at 48000 against %.4f dB at 44100" % (f, high[f][c], low[f][c])
                  for f in FREQUENCIES for c in (0, 1) if abs(high[f][c] - low[f][c]) > 0.05]
    for fault in faults:
        print("rate: " + fault)
    return 1 if faults else 0


sys.exit(main())
