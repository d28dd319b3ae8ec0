#!/bin/sh
# The README's pictures of what each effect's starter settings do (plughost plot), written
# into docs/. Run under Wine by the Windows build's target plot_pictures:
#   cmake --build build/win32 --target plot_pictures
#   plots.sh <plughost.exe> <velmora.dll> <velbrin.dll> <velmora.ini> <velbrin.ini> <docs>
set -eu
plughost=$1 velmora=$2 velbrin=$3 echostart=$4 eqstart=$5 docs=$6
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp "$plughost" "$velmora" "$velbrin" "$run"/
# Until a settings file has been read the echo is silent and the equalizer outputs 0.0.
cp "$echostart" "$eqstart" "$run"/
cd "$run"
for effect in velmora velbrin; do
  wine plughost.exe plot "$effect.dll" "$effect.svg"
  cp "$effect.svg" "$docs/plot-$effect.svg"
done
echo "wrote $docs/plot-velmora.svg and $docs/plot-velbrin.svg"
