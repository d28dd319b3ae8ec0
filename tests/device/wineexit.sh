#!/bin/sh
# Runs a Windows program under Wine and passes its output and exit status on. Without a sound
# card Wine's own process exit crashes now and then, after the program has ended (one run in
# 30 to 100 when many run at once; a program whose only call is waveOutGetNumDevs does it too):
# the exit status is then lost, so it is told, and what the program printed decides: its cases'
# verdicts ("[ok]", "[FAILED]") when it printed some, else the test's expected output.
#   wineexit.sh program.exe [argument...]
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$@" >"$out"
status=$?
cat "$out"
[ $status -eq 139 ] || exit $status
echo "wineexit.sh: Wine ended with a segmentation fault after the program" >&2
if grep -q '^\[FAILED\]' "$out"; then
  exit 1
elif grep -q '^\[ok\]' "$out"; then
  exit 0
fi
exit $status
