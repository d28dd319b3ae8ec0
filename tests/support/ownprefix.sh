#!/bin/sh
# Runs a command with a Wine prefix of its own, a fresh copy of the build's template (whatever
# an earlier run left in it is gone):
#
#   ownprefix.sh <template> <prefix> command [argument...]
#
# The command starts the prefix's Wine server itself (scripts/winejob.sh, or the screen
# harness's run.sh, whose server must be its own).
set -eu
[ $# -ge 3 ] || { echo "usage: $0 <template> <prefix> command [argument...]" >&2; exit 2; }
template=$1
prefix=$2
shift 2
sh "$(dirname "$0")/../../scripts/wineprefix.sh" --fresh "$template" "$prefix"
export WINEPREFIX=$prefix
exec "$@"
