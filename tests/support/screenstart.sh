#!/bin/sh
# Starts a screen test (tests/support/screen/run.sh and its arguments) one at a time with the
# other screen tests of this machine's user: run.sh takes the first display that has no lock
# file, so two runs that look at once can both take it. Each waits at the gate until a new X
# lock file is there (its X server's) or 5 s have passed, then lets the next one start.
#   screenstart.sh run.sh [argument...]
set -eu
locks() { ls -d /tmp/.X*-lock 2>/dev/null | sort || true; }
before=$(mktemp)
exec 8>"/tmp/.screen-start-$(id -u).lock"
flock 8
locks >"$before"
sh "$@" 8>&- &
child=$!
trap 'kill $child 2>/dev/null || true; wait $child 2>/dev/null || true; rm -f "$before"; exit 143' INT TERM HUP
n=0
while [ $n -lt 50 ] && kill -0 $child 2>/dev/null && [ -z "$(locks | comm -13 "$before" -)" ]; do
  sleep 0.1
  n=$((n + 1))
done
rm -f "$before"
flock -u 8
exec 8>&-
status=0
wait $child || status=$?
exit $status
