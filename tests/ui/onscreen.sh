#!/bin/sh
# Runs one command on an X screen of its own (Xvfb on a display it finds free itself, so that
# tests run side by side), and ends that screen by its process id when the command returns.
# An Xvfb started beside many others may lose the race for a display and end without a word:
# a few tries. -noreset: the screen must not reset whenever its last client goes.
set -eu
fifo=$(mktemp -u)
display=""
for attempt in 1 2 3 4 5; do
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  xvfb=$!
  read -r display <"$fifo" || display=""
  rm -f "$fifo"
  [ -n "$display" ] && break
  wait $xvfb 2>/dev/null || true
done
if [ -z "$display" ]; then
  echo "no X screen" >&2
  exit 1
fi
trap 'kill $xvfb 2>/dev/null || true' EXIT INT TERM
status=0
DISPLAY=:$display "$@" || status=$?
exit $status
