#!/bin/sh
# Runs a command with the project's own Wine prefix (build/wineprefix, made once, without the
# Mono and Gecko installers) and one wineserver for the whole command, and ends the Wine
# processes it started when the command ends, however it ends. The jobs run their Wine part
# through this program rather than sourcing a trap, so no trap of theirs can replace the cleanup.
#
#   scripts/winejob.sh <command> [arguments]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$top/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEJOB=1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
fi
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
