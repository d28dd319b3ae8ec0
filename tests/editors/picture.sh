#!/bin/sh
# Renders each editor as a user sees it (Wine's own caption and frame included) into a PNG:
#
#   tests/support/screen/run.sh -p <wineprefix> \
#     sh tests/editors/picture.sh <plughost.exe> <velmora.dll> <velbrin.dll> <folder>
#
# Opens each editor with "plughost edit" from a folder "Plugins" holding the starter settings,
# takes the screen once the window is up and cuts the window out of it: <folder>/editor-velmora.png
# and <folder>/editor-velbrin.png. Needs ImageMagick (import, convert) and xwininfo.
set -eu
[ $# -eq 4 ] || { echo "usage: $0 <plughost.exe> <velmora.dll> <velbrin.dll> <folder>" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/Plugins"
cp "$1" "$2" "$3" "$work/Plugins/"
cp "$top/echo/starter/velmora.ini" "$top/equalizer/starter/velbrin.ini" "$work/Plugins/"

picture() { # picture <dll> <caption's end> <out.png>
  (cd "$work/Plugins" && exec wine plughost.exe edit "$1" >/dev/null 2>&1 </dev/null) &
  pid=$!
  geometry=""
  tries=0
  while [ -z "$geometry" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
      echo "the editor of $1 did not come up" >&2
      exit 1
    fi
    sleep 0.1
    geometry=$(xwininfo -root -children | awk -v end="$2\"" '
      index($0, end ":") {
        for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) { print $i; exit }
      }')
  done
  sleep 1 # let every control paint
  shot=$(mktemp --suffix=.png)
  import -window root "$shot"
  convert "$shot" -crop "$geometry" +repage "$3"
  rm -f "$shot"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  pid=""
  echo "$3: $geometry"
}
picture velmora.dll /velmora.dll "$4/editor-velmora.png"
picture velbrin.dll /brin.dll "$4/editor-velbrin.png"
