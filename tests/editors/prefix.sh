#!/bin/sh
# Runs a command under tests/support/screen/run.sh's Wine server with the prefix set up for the
# editors' tests: Wine draws the windows' own caption and border (there is no window manager
# to do it), so the close box can be clicked and pictures show the window as a user sees it,
# and the caption buttons' font is in place.
#   prefix.sh command [argument...]
set -eu
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
# Wine finds the fonts of the fonts-wine package only when they are in the prefix.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
marlett=$(dpkg -L fonts-wine 2>/dev/null | grep '/marlett\.ttf$' | head -n 1 || true)
if [ -n "$marlett" ] && [ ! -e "$fonts/marlett.ttf" ]; then
  mkdir -p "$fonts"
  cp "$(dirname "$marlett")"/*.ttf "$fonts"/ 2>/dev/null || true
fi
exec "$@"
