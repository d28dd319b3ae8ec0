#!/bin/sh
# One setting of an effect through its CLAP plug-in in our CLAP host and through its LV2
# plug-in (lv2) or its DLL in plughost under Wine (dll): the outputs must be equal bit for bit.
# The setting is given as makesettings arguments; the CLAP and LV2 hosts get its parameter
# values (makesettings --params), the DLL the settings file itself.
#   clapcase.sh lv2 CLAPHOST BINDIR MAKESETTINGS WORK EFFECT LV2RENDER ARG...
#   clapcase.sh dll CLAPHOST BINDIR MAKESETTINGS WORK EFFECT DISTDIR ARG...
set -u
mode=$1 claphost=$2 bin=$3 makesettings=$4 work=$5 effect=$6 reference=$7
shift 7
here=$(dirname "$(readlink -f "$0")")
rm -rf "$work"
mkdir -p "$work"
case $effect in
  velmora) settings=velmora.ini ;;
  velbrin) settings=velbrin.ini ;;
  *) echo "clapcase: no effect $effect"; exit 2 ;;
esac
"$makesettings" "$work/$settings" "$@" || { echo "clapcase: makesettings refused $*"; exit 2; }
"$makesettings" --params "$work/$settings" > "$work/params.txt" || exit 2
sh "$here/../formats/input.sh" "$work/in.wav" || exit 2
"$claphost" render "$bin/$effect.clap" "$work/in.wav" "$work/clap.wav" "$work/params.txt" ||
  { echo "clapcase: the CLAP run failed"; exit 1; }
if [ "$mode" = lv2 ]; then
  # The module the bundle's manifest names (with an editor, one module for both sides).
  module=$(sed -n 's/.*lv2:binary <\(.*\)> ;.*/\1/p' "$bin/$effect.lv2/manifest.ttl")
  "$reference" "$bin/$effect.lv2/$module" "urn:velplugins:$effect" "$work/in.wav" \
    "$work/ref.wav" "$work/params.txt" || { echo "clapcase: the LV2 run failed"; exit 2; }
else
  cp "$reference/$effect.dll" "$reference/plughost.exe" "$work/"
  (cd "$work" && wine plughost.exe "$effect.dll" in.wav ref.wav) || { echo "clapcase: plughost failed"; exit 2; }
fi
/usr/bin/python3 "$here/../../../shared/daw/wavcmp.py" "$work/clap.wav" "$work/ref.wav" --expect exact
