#!/bin/sh
# Runs a command under tests/support/screen/run.sh's Wine server (which has Wine draw the
# windows' own caption and frame) with the font that Wine draws the caption buttons with in the
# prefix, so that the close box looks like one in the pictures.
#   prefix.sh command [argument...]
set -eu
# Wine finds the fonts of the fonts-wine package only when they are in the prefix.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
marlett=$(dpkg -L fonts-wine 2>/dev/null | grep '/marlett\.ttf$' | head -n 1 || true)
if [ -n "$marlett" ] && [ ! -e "$fonts/marlett.ttf" ]; then
  mkdir -p "$fonts"
  cp "$(dirname "$marlett")"/*.ttf "$fonts"/ 2>/dev/null || true
fi
exec "$@"
