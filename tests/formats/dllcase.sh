#!/bin/sh
# One setting of an effect through its LV2 or VST3 plug-in in a real DAW and through its DLL in
# plughost under Wine: the two outputs must be equal bit for bit. The setting is given as
# makesettings arguments; the DLL reads the settings file they make, the DAW gets the same
# file's parameter values (makesettings --params), by LV2 symbol or by VST3 title, or
# (lv2preset:NAME, vst3preset:NAME) loads the plug-in's preset or program of that name and
# nothing else.
#   dllcase.sh lv2|vst3|lv2preset:NAME|vst3preset:NAME DAWDIR BUNDLEDIR MAKESETTINGS DISTDIR WORK
#              velmora|velbrin ARG...
set -u
format=$1 daw=$2 bundles=$3 makesettings=$4 dist=$5 work=$6 effect=$7
shift 7
here=$(dirname "$(readlink -f "$0")")
bundles=$(readlink -f "$bundles")
rm -rf "$work"
mkdir -p "$work/dll"
cp "$dist/$effect.dll" "$dist/plughost.exe" "$work/dll/"
case $effect in
  velmora) settings=velmora.ini ;;
  velbrin) settings=velbrin.ini ;;
  *) echo "dllcase: no effect $effect"; exit 2 ;;
esac
"$makesettings" "$work/dll/$settings" "$@" || { echo "dllcase: makesettings refused $*"; exit 2; }
"$makesettings" --params "$work/dll/$settings" > "$work/params.txt" || exit 2
sh "$here/input.sh" "$work/dll/in.wav" || exit 2
# velbrin reports its delay (the reference's order - 1 frames; none for type off) and the DAW
# aligns its output by it: the DLL runs that many frames of silence longer, and its output is
# compared from there on.
latency=0
if [ "$effect" = velbrin ]; then
  latency=$(awk -F= '$1 == "order" { o = $2 } $1 == "type" { t = $2 } END { print (t == 0 || o < 1 || o > 5) ? 0 : o - 1 }' "$work/params.txt")
fi
dllin=in.wav
if [ "$latency" -gt 0 ]; then
  sox "$work/dll/in.wav" "$work/dll/in-longer.wav" pad 0 "${latency}s" || exit 2
  dllin=in-longer.wav
fi
(cd "$work/dll" && wine plughost.exe "$effect.dll" $dllin out.wav) || { echo "dllcase: plughost failed"; exit 2; }
if [ "$latency" -gt 0 ]; then
  /usr/bin/python3 -c "import sys; sys.path.insert(0, sys.argv[1]); import wavio
x, rate, _ = wavio.read_wav(sys.argv[2]); wavio.write_wav_float(sys.argv[2], x[int(sys.argv[3]):], rate)" \
    "$daw" "$work/dll/out.wav" "$latency" || exit 2
fi

# The DAW's parameters: LV2 by port symbol; VST3 by title, which lv2info tells for each symbol.
preset=
case $format in *preset:*) preset=${format#*preset:} ;; esac
if [ -n "$preset" ]; then
  case $format in
    lv2*) plugin=urn:velplugins:$effect ;;
    *) plugin=$bundles/$effect.vst3 ;;
  esac
  : > "$work/daw-params.txt"
elif [ "$format" = vst3 ]; then
  plugin=$bundles/$effect.vst3
  LV2_PATH=$bundles lv2info "urn:velplugins:$effect" | awk '
    /^[ \t]*Symbol:/ { symbol = $2 }
    /^[ \t]*Name:/ { sub(/^[ \t]*Name:[ \t]*/, ""); if (symbol != "") names[symbol] = $0; symbol = "" }
    END { for (s in names) print s "\t" names[s] }' > "$work/names.txt"
  awk -F'\t' 'NR == FNR { name[$1] = $2; next }
    { i = index($0, "="); s = substr($0, 1, i - 1); print name[s] substr($0, i) }' \
    "$work/names.txt" "$work/params.txt" > "$work/daw-params.txt"
else
  plugin=urn:velplugins:$effect
  cp "$work/params.txt" "$work/daw-params.txt"
fi
echo "parameters:"; cat "$work/daw-params.txt"
[ -n "$preset" ] || { [ -s "$work/daw-params.txt" ] && ! grep -q "^=" "$work/daw-params.txt"; } ||
  { echo "dllcase: no parameters"; exit 2; }

# One parameter a line, names may hold blanks.
set --
while IFS= read -r pair; do set -- "$@" "$pair"; done < "$work/daw-params.txt"
"$daw/daw.sh" --lv2-path "$bundles" --json "$work/daw.json" ${preset:+--preset "$preset"} \
  "$plugin" "$work/dll/in.wav" \
  "$work/daw.wav" "$@" > /dev/null
rc=$?
[ $rc -eq 0 ] || { echo "dllcase: the DAW run failed ($rc)"; cat "$work/daw.json" 2>/dev/null | head -c 2000; exit 1; }
/usr/bin/python3 "$daw/wavcmp.py" "$work/daw.wav" "$work/dll/out.wav" --expect exact
