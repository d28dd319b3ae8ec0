#!/bin/sh
# Runs a command with a Wine prefix of a build (by default the jobs' Windows build's own,
# build/win32/wineprefix, which that build makes) and one wineserver for the whole command,
# and ends the Wine processes it started when the command ends, however it ends. The jobs run
# their Wine part through this program rather than sourcing a trap, so no trap of theirs can
# replace the cleanup.
#
#   [WINEPREFIX=<prefix>] scripts/winejob.sh <command> [arguments]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$top/build/win32/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEJOB=1
[ -f "$WINEPREFIX/system.reg" ] || { echo "$0: no Wine prefix in $WINEPREFIX: build first" >&2; exit 1; }
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# A persistent wineserver, so that each program starts quickly; it and Wine's services would
# outlive the job and hold its output open, so they end with it.
wineserver -p >/dev/null 2>&1 || true
# Wine's services start with the first program and would hold on to that program's output
# (a test's pipe, say) until they end: start them here, away from any output.
wineboot >/dev/null 2>&1 </dev/null || true
"$@"
