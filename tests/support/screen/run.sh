#!/bin/sh
# Runs one command on an X screen of its own, under a Wine server of its own:
#
#   run.sh [-p wineprefix] [-s WxHxD] [-m] command [argument...]
#
# - Starts Xvfb (-nolisten tcp, 1024x768x24 unless -s says otherwise) on a display that Xvfb
#   itself finds free (-displayfd), so that runs side by side, and other X servers of the
#   machine, never meet.
# - Uses the Wine prefix given with -p, else $WINEPREFIX, and makes it when it does not exist.
#   The prefix's Wine server must be this run's own (its desktop process stays bound to the
#   display it first met), so runs on one prefix wait for each other (flock), and the prefix
#   must not be one that a persistent server of another job is using.
# - Without -m: has Wine draw window frames itself (caption, borders, as a user sees them; there
#   is no window manager to draw them), so that a window's picture and its screen rectangle
#   agree, and keeps its windows unmanaged.
# - With -m: starts openbox on that screen and leaves Wine at its defaults, managed windows
#   with frames drawn by the window manager, as a user's desktop has them. A prefix serves one
#   mode: give each mode a prefix of its own.
# - Starts Wine's services away from the command's output, runs the command with DISPLAY set,
#   and ends the Wine server and Xvfb by their process ids when it returns, is interrupted,
#   or runs longer than $SCREEN_TIMEOUT seconds (default 300, below the tests' CTest timeout).
# - Gives the command a folder of this run's own, $SCREEN_TMP, removed when it ends.
# The exit status is the command's; 77 (skipped) when no X server could be started.
set -eu

size=1024x768x24
managed=""
while [ $# -gt 0 ]; do
  case "$1" in
    -p) WINEPREFIX=$2; shift 2 ;;
    -s) size=$2; shift 2 ;;
    -m) managed=1; shift ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-p wineprefix] [-s WxHxD] [-m] command [argument...]" >&2; exit 2; }
: "${WINEPREFIX:?give a Wine prefix with -p or WINEPREFIX}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

xvfb=""
server=""
windowmanager=""
own=$(mktemp -d)
# Wine processes of this prefix (by their environment and program, never by name): a run that
# was killed outright leaves Wine's services behind, and they would stall the next run.
leftovers() {
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" = "$$" ] && continue
    case "$(readlink "$dir/exe" 2>/dev/null)" in
      *wine*) ;;
      *) continue ;;
    esac
    if tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
    fi
  done
}
endleftovers() {
  pids=$(leftovers)
  [ -n "$pids" ] || return 0
  kill $pids 2>/dev/null || true
  sleep 0.5
  kill -9 $(leftovers) 2>/dev/null || true
}
child=""
cleanup() {
  if [ -n "$child" ]; then
    kill "$child" 2>/dev/null || true
  fi
  if [ -n "$server" ]; then
    wineserver -k >/dev/null 2>&1 || true
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    endleftovers
  fi
  if [ -n "$windowmanager" ]; then
    kill "$windowmanager" 2>/dev/null || true
    wait "$windowmanager" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$own"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

command -v Xvfb >/dev/null 2>&1 || { echo "skipped: Xvfb is not installed" >&2; exit 77; }
# Xvfb writes the display's number to the file once it accepts connections.
: >"$own/display"
Xvfb -displayfd 8 -screen 0 "$size" -nolisten tcp 8>"$own/display" >/dev/null 2>&1 &
pid=$!
tries=0
while [ $tries -lt 100 ] && kill -0 $pid 2>/dev/null && ! grep -q '^[0-9][0-9]*$' "$own/display"; do
  sleep 0.1
  tries=$((tries + 1))
done
if grep -q '^[0-9][0-9]*$' "$own/display" && kill -0 $pid 2>/dev/null; then
  xvfb=$pid
  display=$(cat "$own/display")
else
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
fi
[ -n "$xvfb" ] || { echo "skipped: no X server could be started" >&2; exit 77; }
export DISPLAY=:$display

if [ -n "$managed" ]; then
  command -v openbox >/dev/null 2>&1 || { echo "skipped: openbox is not installed" >&2; exit 77; }
  # Its own configuration folder: the default settings, whatever the machine's user chose.
  XDG_CONFIG_HOME="$own" openbox --sm-disable >/dev/null 2>&1 </dev/null &
  windowmanager=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 $windowmanager 2>/dev/null; then
      echo "run.sh: openbox did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
fi

mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX/.screen-lock"
flock 9
endleftovers
# Nothing Wine starts may inherit the lock (descriptor 9): its services would outlive a killed
# run holding it, and the next run on this prefix would wait for it forever.
wineserver -f >/dev/null 2>&1 </dev/null 9>&- &
server=$!
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 </dev/null 9>&- || true
fi
wineboot >/dev/null 2>&1 </dev/null 9>&- || true
x11() { # x11 <value> N|default
  if [ "$2" = default ]; then
    if grep -q "^\"$1\"=" "$WINEPREFIX/user.reg" 2>/dev/null; then
      wine reg delete 'HKCU\Software\Wine\X11 Driver' /v "$1" /f >/dev/null 2>&1 </dev/null 9>&- || true
    fi
  elif ! grep -q "^\"$1\"=\"$2\"" "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1 </dev/null 9>&- || true
  fi
}
if [ -n "$managed" ]; then
  x11 Decorated default
  x11 Managed default
else
  x11 Decorated N
  # Unmanaged windows: with no window manager to announce a withdrawn window, Wine would wait
  # 2 s in every DestroyWindow of a managed top-level window.
  x11 Managed N
fi
export SCREEN_MANAGED="${managed:-0}"
# The screen helpers' own files (tests/support/screen/screen.h), apart from every other run's.
export SCREEN_TMP="$own"

# The command runs in the background so that a signal ends it through cleanup; a watchdog
# ends it after $SCREEN_TIMEOUT seconds (default 300), so nothing outlives a hung test.
"$@" 9>&- &
child=$!
limit=${SCREEN_TIMEOUT:-300}
(
  n=0
  while [ $n -lt "$limit" ] && kill -0 $child 2>/dev/null; do sleep 1; n=$((n + 1)); done
  if kill -0 $child 2>/dev/null; then
    echo "run.sh: $* still running after $limit s: ended" >&2
    kill $child
  fi
) &
status=0
wait $child || status=$?
child=""
exit $status
