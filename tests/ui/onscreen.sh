#!/bin/sh
# Runs one command on an X screen of its own (Xvfb on a display it finds free itself, so that
# tests run side by side), and ends that screen by its process id when the command returns.
set -eu
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
trap 'kill $xvfb 2>/dev/null || true' EXIT INT TERM
status=0
DISPLAY=:$display "$@" || status=$?
exit $status
