#!/bin/sh
# The Wine server that the Windows-side tests of a build share, in the build's Wine prefix:
#
#   wineserver.sh start <prefix>   a persistent server and Wine's services (the fixture's set-up)
#   wineserver.sh stop <prefix>    ends them (its clean-up)
#
# Wine's services start with the first program of a server and would hold on to that program's
# output (a test's pipe) until they end; started here, they hold nothing. One server serves
# every program of the prefix, however many tests run at once.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 start|stop <prefix>" >&2; exit 2; }
export WINEPREFIX=$2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || { echo "no Wine prefix in $WINEPREFIX: build first" >&2; exit 1; }
case "$1" in
  start)
    wineserver -p >/dev/null 2>&1 </dev/null || true
    wineboot >/dev/null 2>&1 </dev/null || true
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 </dev/null || true
    ;;
  *) echo "usage: $0 start|stop <prefix>" >&2; exit 2 ;;
esac
