#!/bin/sh
# Renders the gallery window as a user sees it (caption and frame included) into a PNG:
#
#   tests/support/screen/run.sh -p <wineprefix> sh gui/gallery/picture.sh <gallery.exe> <out.png>
#
# Runs on the X screen that run.sh starts: opens the gallery, waits for its "ready" line,
# takes the screen and cuts the window out of it. Needs ImageMagick (import, convert) and
# xwininfo. The README's picture is gui/gallery/gallery.png, made this way.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <gallery.exe> <out.png>" >&2; exit 2; }
gallery=$1
out=$2
log=$(mktemp)
wine "$gallery" 20 20 >"$log" 2>&1 </dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -f "$log"' EXIT
tries=0
until grep -q '^ready' "$log"; do
  tries=$((tries + 1))
  if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
    echo "the gallery did not come up:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
sleep 1 # let every control paint
geometry=$(xwininfo -name "gui_tarvo gallery" | awk '
  /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
shot=$(mktemp --suffix=.png)
import -window root "$shot"
convert "$shot" -crop "$geometry" +repage "$out"
rm -f "$shot"
echo "$out: $geometry"
