#!/usr/bin/env python3
"""An LV2 editor in jalv.gtk3 on an X screen of its own, under real pointer and key input.

usage: onscreen.sh jalv_test.py BUNDLE EFFECT WORKDIR (onscreen.sh gives it an X screen of its own)

Each step drags, turns the wheel over, types into, double-clicks or clicks a control of the
editor through xdotool, then has jalv save its state (Ctrl+S, as a user does) and reads the
parameter back from the host's own file. Last, a preset chosen in jalv's own menu (a host-side
change) must move the editor's drawn bars to the host's new values, read from the screen."""
import atexit
import os
import re
import shutil
import subprocess
import sys
import time

sys.stdout.reconfigure(line_buffering=True)
bundle, effect, work = sys.argv[1], sys.argv[2], sys.argv[3]

# The editor's base layout (formats/ui/editor.h): cells of 150 x 44 on a pitch of 158 x 52,
# from (8, 34); the bar of a stepped value along the cell's foot.
def cell(row, col):
    return 8 + col * 158, 34 + row * 52


ACCENT = (96, 170, 230)

# Per effect: the table's ranges of the controls the steps touch, their cells, and the steps:
# (what, symbol, cell, action, expected value read back from the host).
if effect == "velbrin":
    ranges = {"low": (-20, 20), "mid": (-20, 20), "high": (-20, 20), "midfreq": (500, 2000),
              "gain": (-20, 20)}
    cells = {"low": (0, 0), "mid": (0, 1), "high": (0, 2), "midfreq": (0, 3), "order": (1, 0),
             "type": (1, 1), "gain": (1, 2)}
    steps = [
        ("wheel up twice", "low", ("wheel", 4, 2), 2),
        ("drag up 30 units", "low", ("drag", -30), 6),
        ("wheel down by the table's step", "midfreq", ("wheel", 5, 1), 775),
        ("typed value", "mid", ("type", "-7"), -7),
        ("typed value out of range", "high", ("type", "99"), 20),
        ("double click returns to default", "high", ("double",), 0),
        ("list choice", "type", ("choose", 1), 1),
    ]
else:
    ranges = {"tap1vol": (0, 200), "tap1delay": (25, 2000), "tap1feedback": (0, 99),
              "tap2vol": (0, 200), "tap2delay": (25, 2000), "tap2feedback": (0, 99),
              "tap3vol": (0, 200), "tap3delay": (25, 2000), "tap3feedback": (0, 99),
              "tap4vol": (0, 200), "tap4delay": (25, 2000), "tap4feedback": (0, 99)}
    cells = {}
    for t in range(1, 5):
        for c, f in enumerate(("on", "vol", "delay", "feedback")):
            cells["tap%d%s" % (t, f)] = (t - 1, c)
    cells["type"] = (4, 0)
    # From a fresh instance's values, the Windows package's starter setting: tap 1 at 70 %,
    # 250 ms, tap 2 at 50 %, 375 ms, taps 3 and 4 off, the serial type.
    steps = [
        ("wheel up by the table's step", "tap1delay", ("wheel", 4, 2), 300),
        ("drag up 60 units", "tap2vol", ("drag", -60), 90),
        ("typed value", "tap2feedback", ("type", "30"), 30),
        ("switch on", "tap3on", ("click",), 1),
        ("double click returns to default", "tap2vol", ("double",), 50),
        ("list choice", "type", ("choose", 1), 1),
    ]

os.makedirs(work, exist_ok=True)
lv2 = os.path.join(work, "lv2")
shutil.rmtree(lv2, ignore_errors=True)
os.makedirs(lv2)
os.symlink(os.path.join(bundle, effect + ".lv2"), os.path.join(lv2, effect + ".lv2"))

procs = []


def stop():
    for p in reversed(procs):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


# The screen, the JACK server and jalv end with the test, however it ends.
atexit.register(stop)


def fail(text):
    print("FAIL:", text)
    subprocess.run(["import", "-window", "root", os.path.join(work, "failed.png")], env=env)
    stop()
    sys.exit(1)


# The X screen is the test's own, made by onscreen.sh (which ends it), as every editor test's.
display = os.environ.get("DISPLAY", "")
if not display:
    print("FAIL: no X screen (run through onscreen.sh)")
    sys.exit(1)
server = "uitest%d" % os.getpid()
env = dict(os.environ, DISPLAY=display, JACK_DEFAULT_SERVER=server, JACK_NO_START_SERVER="1",
           JACK_NO_AUDIO_RESERVATION="1", LV2_PATH=lv2, GSETTINGS_BACKEND="memory", HOME=work,
           XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
procs.append(subprocess.Popen(["jackd", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))


def x(*args, check=True):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True,
                          check=check).stdout.strip()


def window(pattern, kind="--class", timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        found = x("search", "--onlyvisible", kind, pattern, check=False).split()
        if found:
            return found[0]
        time.sleep(0.2)
    return None


jalvlog = open(os.path.join(work, "jalv.log"), "w")
editor = None
for attempt in range(10):  # jalv finds no server until jackd is up
    jalv = subprocess.Popen(["jalv.gtk3", "urn:velplugins:" + effect], env=env, stdout=jalvlog,
                            stderr=subprocess.STDOUT, cwd=work)
    time.sleep(1)
    if jalv.poll() is None:
        procs.append(jalv)
        editor = window("^.*-" + effect + "$")  # the editor's window class: "<brand>-<name>"
        break
if editor is None:
    fail("jalv showed no editor of %s (see %s)" % (effect, jalvlog.name))
top = window("^" + effect + "$", "--name")
if top is None:
    fail("no window of jalv named " + effect)


def place(w):
    info = subprocess.run(["xwininfo", "-id", w], env=env, capture_output=True, text=True).stdout
    if "IsViewable" not in info:
        return None
    return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
            int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))


# jalv embeds the editor, then lays its window out: the input starts once the editor has
# stood in one place for a while.
last, still, end = None, 0, time.time() + 20
while still < 5 and time.time() < end:
    now = place(editor)
    still = still + 1 if now is not None and now == last else 0
    last = now
    time.sleep(0.3)
if last is None:
    fail("the editor never showed")
ox, oy = last
time.sleep(0.5)


def at(symbol, dx=40, dy=22):
    cx, cy = cell(*cells[symbol])
    return ox + cx + dx, oy + cy + dy


saves = 0


def hostvalues():
    """The host's values, as jalv saves its state."""
    global saves
    saves += 1
    path = os.path.join(work, "state%d" % saves)
    shutil.rmtree(path, ignore_errors=True)
    # Without a window manager the keys go to the window under the pointer: jalv's menu bar.
    x("mousemove", ox + 300, oy - 12)
    x("windowfocus", top, check=False)
    x("key", "ctrl+s")
    dialog = window("Save State", "--name", 10)
    if dialog is None:
        fail("jalv's save dialog did not open")
    x("type", "--delay", 10, "--", path)
    # Its "Save" button, at the dialog's lower right corner.
    d = subprocess.run(["xwininfo", "-id", dialog], env=env, capture_output=True, text=True).stdout
    dx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", d).group(1))
    dy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", d).group(1))
    dw = int(re.search(r"Width:\s+(\d+)", d).group(1))
    dh = int(re.search(r"Height:\s+(\d+)", d).group(1))
    time.sleep(0.3)
    x("mousemove", dx + dw - 50, dy + dh - 24, "click", 1)
    state = os.path.join(path, "state.ttl")
    end = time.time() + 10
    while not os.path.exists(state) and time.time() < end:
        time.sleep(0.2)
    time.sleep(0.3)
    if not os.path.exists(state):
        fail("jalv saved no state in " + path)
    text = open(state).read()
    return {m.group(1): float(m.group(2))
            for m in re.finditer(r'lv2:symbol "(\w+)" ;\s*pset:value (-?[\d.e+-]+)', text)}


def act(symbol, action):
    px, py = at(symbol)
    kind = action[0]
    if kind == "wheel":
        x("mousemove", px, py)
        for _ in range(action[2]):
            x("click", action[1])
    elif kind == "drag":
        x("mousemove", px, py, "mousedown", 1)
        for k in range(1, 11):
            x("mousemove", px, py + action[1] * k // 10)
            time.sleep(0.02)
        x("mouseup", 1)
    elif kind == "type":
        x("mousemove", px, py, "click", 1)
        time.sleep(0.5)  # no double click with the next press
        x("type", "--delay", 30, "--", action[1])
        x("key", "Return")
    elif kind == "double":
        x("mousemove", px, py, "click", "--repeat", 2, "--delay", 80, 1)
    elif kind == "click":
        x("mousemove", px, py, "click", 1)
    elif kind == "choose":  # the list drops down below the cell, 22 units an item
        x("mousemove", px, py, "click", 1)
        time.sleep(0.5)
        cx, cy = cell(*cells[symbol])
        x("mousemove", ox + cx + 30, oy + cy + 44 + 22 * action[1] + 11, "click", 1)
    time.sleep(0.6)  # no double click with the next step's press


failures = 0
for what, symbol, action, expected in steps:
    act(symbol, action)
    got = hostvalues().get(symbol)
    ok = got is not None and abs(got - expected) < 1e-3
    failures += not ok
    print("%s %s: %s, host has %s (expected %s)" % ("ok  " if ok else "FAIL", symbol, what, got, expected))


def bar(symbol, shot):
    """How far along its range the drawn bar of a stepped control reaches, in pixels."""
    cx, cy = cell(*cells[symbol])
    row = subprocess.run(["convert", shot, "-crop", "150x1+%d+%d" % (ox + cx, oy + cy + 44 - 6), "txt:-"],
                         capture_output=True, text=True).stdout
    count = 0
    for line in row.splitlines()[1:]:
        m = re.search(r"\((\d+),(\d+),(\d+)", line)
        if m and all(abs(int(m.group(i + 1)) - ACCENT[i]) < 12 for i in range(3)):
            count += 1
    return count


# A host-side change: the first factory preset in jalv's own menu (jalv lists them in no fixed
# order), which must change some drawn value, or the check below would prove nothing.
before = hostvalues()
x("mousemove", ox + 70, oy - 13, "click", 1)
time.sleep(0.8)
x("mousemove", ox + 100, oy - 25 + 88, "click", 1)
time.sleep(1.5)
values = hostvalues()
time.sleep(0.5)
if all(before.get(k) == values.get(k) for k in ranges):
    fail("the preset changed none of the drawn values")
shot = os.path.join(work, "after-preset.png")
subprocess.run(["import", "-window", "root", shot], env=env, check=True)
# The editor's picture, as the host shows it with a factory preset (the README's).
geometry = subprocess.run(["xwininfo", "-id", editor], env=env, capture_output=True, text=True).stdout
width = int(re.search(r"Width:\s+(\d+)", geometry).group(1))
height = int(re.search(r"Height:\s+(\d+)", geometry).group(1))
subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, ox, oy), "+repage",
                os.path.join(work, "editor-%s.png" % effect)], check=True)
for symbol, (lo, hi) in sorted(ranges.items()):
    if symbol not in values:
        continue
    expected = round((min(max(values[symbol], lo), hi) - lo) / (hi - lo) * 142)
    got = bar(symbol, shot)
    ok = abs(got - expected) <= 2
    failures += not ok
    print("%s %s: host's preset value %s drawn as a bar of %d px (expected %d)"
          % ("ok  " if ok else "FAIL", symbol, values[symbol], got, expected))

stop()
if failures:
    print("%d failures; screens and states in %s" % (failures, work))
    sys.exit(1)
