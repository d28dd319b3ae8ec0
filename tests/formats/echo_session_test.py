#!/usr/bin/python3
"""velmora in a DAW session, as a user moves it (LV2 or VST3, Ardour through the harness; the
parameters by the titles both formats show):
  ramp:  a 440 Hz sine at -10 dBFS with tap 1's volume automated from 70 to 100 % over a
         second: within 4096 frames of each of Ardour's steps (one per 1024-frame cycle) the
         peak second difference stays within twice that of the steady runs at 70 and at 100 %
         (the larger of the two); before the ramp the output is the steady 70 % run's;
  tempo: tap 1 synced to a quarter note, a click at 0.1 s on the left: its first echo lands on
         the right 500 ms later at 120 BPM and 666.7 ms later at 90 BPM.
  echo_session_test.py DAWDIR PLUGIN ramp|tempo WORK [daw.sh options]"""
import os
import subprocess
import sys

import numpy as np

DAW, PLUGIN, KIND, WORK = sys.argv[1:5]
OPTIONS = sys.argv[5:]
sys.path.insert(0, DAW)
import wavio  # noqa: E402  (the harness's own reader and writer)

RATE = 44100
ONE_TAP = ["type=2", "echo1=1", "echo1 volume=100", "echo1 delay=100", "echo1 feedback=50",
           "echo2=0", "echo3=0", "echo4=0"]


def run(name, signal, params, options=()):
    os.makedirs(WORK, exist_ok=True)
    source = os.path.join(WORK, name + "-in.wav")
    out = os.path.join(WORK, name + ".wav")
    wavio.write_wav_float(source, signal, RATE)
    rc = subprocess.run([os.path.join(DAW, "daw.sh"), "--json", os.path.join(WORK, name + ".json")]
                        + list(options) + OPTIONS + [PLUGIN, source, out] + params,
                        stdout=subprocess.DEVNULL).returncode
    if rc != 0:
        print("%s: the DAW run failed (%d)" % (name, rc))
        sys.exit(1 if rc in (3, 4) else rc)
    return np.asarray(wavio.read_wav(out)[0], dtype=np.float64)


def bend(out, start, frames=4096):
    w = out[max(start - 2, 0):start + frames]
    return float(np.max(np.abs(w[2:] - 2 * w[1:-1] + w[:-2])))


def ramp():
    t = np.arange(4 * RATE) / RATE
    sine = 10 ** (-10 / 20) * np.sin(2 * np.pi * 440 * t)
    signal = np.stack([sine, sine], axis=1)
    low = run("steady70", signal, ["echo1 volume=70"])
    high = run("steady100", signal, ["echo1 volume=100"])
    moved = run("automated", signal, [], ["--automate", "echo1 volume=0:70,1:70,2:100"])
    faults = 0
    worst = 0.0
    for c in range(RATE, 2 * RATE + 1024, 1024):
        steady = max(bend(low, c), bend(high, c))
        got = bend(moved, c)
        worst = max(worst, got / steady)
        if got > 2 * steady:
            faults += 1
            print("ramp: at frame %d the peak second difference is %.3g, steady %.3g" % (c, got, steady))
    level = 20 * np.log10(np.sqrt(np.mean(moved[3 * RATE:, 0] ** 2)) / np.sqrt(np.mean(high[3 * RATE:, 0] ** 2)))
    print("ramp: worst window %.2f x the steady figure; after the ramp %.3f dB against steady 100 %%"
          % (worst, level))
    if abs(level) > 0.1:  # tap 2's echoes of the ramp still decay
        print("ramp: the automation did not reach 100 %")
        faults += 1
    # The lane holds 70 % until the ramp: a host that ignored the lane would pass the checks
    # above with the plug-in's own volume.
    if not np.array_equal(moved[:RATE], low[:RATE]):
        print("ramp: before the ramp the output is not the steady 70 % run's")
        faults += 1
    return faults


def tempo():
    faults = 0
    signal = np.zeros((2 * RATE, 2))
    click = RATE // 10
    signal[click, 0] = 1.0
    for bpm, ms in ((120, 500.0), (90, 2000.0 / 3)):
        out = run("tempo%d" % bpm, signal, ONE_TAP + ["echo1 sync=7"], ["--tempo", str(bpm)])
        first = int(np.argmax(np.abs(out[:, 1]) > 0.25))
        expected = click + int(ms * RATE / 1000)
        print("tempo %d BPM: first echo %.2f ms after the click (expected %.2f)"
              % (bpm, (first - click) * 1000.0 / RATE, ms))
        if first != expected:
            faults += 1
    return faults


sys.exit(1 if {"ramp": ramp, "tempo": tempo}[KIND]() else 0)
