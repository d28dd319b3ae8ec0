#!/bin/sh
# Makes the Wine prefixes a build runs its programs in:
#
#   scripts/wineprefix.sh <template> <prefix>          the prefix, when it does not exist
#   scripts/wineprefix.sh --fresh <template> <prefix>  the prefix anew, whatever was there
#
# The template is made once with wineboot (without the Mono and Gecko installers, about 10 s)
# and never run in; each prefix is a copy of it made in a moment: its folders are hard links
# to the template's files (over half a gigabyte of Wine's own DLLs, which Wine never writes),
# its registry files are copies (Wine replaces those whole, but a copy keeps them apart anyway).
# Nothing is copied from a prefix that a Wine server is using.
set -eu
fresh=""
if [ "${1:-}" = "--fresh" ]; then
  fresh=1
  shift
fi
[ $# -eq 2 ] || { echo "usage: $0 [--fresh] <template> <prefix>" >&2; exit 2; }
template=$1
prefix=$2
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$template/system.reg" ]; then
  rm -rf "$template"
  mkdir -p "$template"
  WINEPREFIX=$template wineboot -i >/dev/null 2>&1 </dev/null || true
  # The registry is on disk only once the template's Wine server has ended.
  WINEPREFIX=$template wineserver -w >/dev/null 2>&1 </dev/null || true
  [ -f "$template/system.reg" ] || { echo "$0: wineboot made no prefix in $template" >&2; exit 1; }
fi

[ -n "$fresh" ] || [ ! -f "$prefix/system.reg" ] || exit 0
rm -rf "$prefix"
mkdir -p "$prefix"
for entry in "$template"/* "$template"/.[!.]*; do
  [ -e "$entry" ] || [ -L "$entry" ] || continue
  # The server's own file names what belongs to the template's server alone.
  [ "$(basename "$entry")" != wineserver ] || continue
  if [ -d "$entry" ] && [ ! -L "$entry" ]; then
    cp -al "$entry" "$prefix"/
  else
    cp -a "$entry" "$prefix"/
  fi
done
