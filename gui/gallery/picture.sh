#!/bin/sh
# Renders the gallery window as a user sees it (caption and frame included) into a PNG:
#
#   tests/support/screen/run.sh -p <wineprefix> sh gui/gallery/picture.sh <gallery.exe> <out.png>
#
# Runs on the X screen that run.sh starts: opens the gallery, waits for its "ready" line,
# takes the screen and cuts its windows out of it. Needs ImageMagick (import, convert) and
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
# The gallery's windows are all titled "gui_tarvo ...": cut out the rectangle around them.
geometry=$(xwininfo -root -children | awk '
  /"gui_tarvo[^"]*":/ {
    for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) { g = $i; break }
    split(g, p, /[x+]/); w = p[1]; h = p[2]; x = p[3]; y = p[4]
    if (n++ == 0 || x < left) left = x
    if (n == 1 || y < top) top = y
    if (n == 1 || x + w > right) right = x + w
    if (n == 1 || y + h > bottom) bottom = y + h
  }
  END { if (n) print right - left "x" bottom - top "+" left "+" top }')
[ -n "$geometry" ] || { echo "no gallery window on the screen" >&2; exit 1; }
shot=$(mktemp --suffix=.png)
import -window root "$shot"
convert "$shot" -crop "$geometry" +repage "$out"
rm -f "$shot"
echo "$out: $geometry"
