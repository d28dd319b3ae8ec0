#!/bin/sh
# The zip as a Windows user gets it: made by CPack from the build, unpacked, and used. It holds
# what the readme promises, the readme has CR LF line ends, every picture reads back, every
# factory preset loads through the DLL (package_check), and plughost runs from the unpacked
# folder on a sample sound, the starter settings making both effects heard at once.
#   package_test.sh <cpack> <build folder> <package_check.exe> <svgcheck.py> <project folder>
set -u
cpack=$1 build=$2 checker=$3 svgcheck=$4 top=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

"$cpack" -G ZIP -B "$work/pack" --config "$build/CPackConfig.cmake" >"$work/cpack.txt" 2>&1 \
  || { cat "$work/cpack.txt"; fail "cpack"; exit 1; }
zip=$(ls "$work"/pack/*.zip)
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || { fail "unpacking $zip"; exit 1; }
pkg=$(ls -d "$work"/unpacked/*/)
cd "$pkg" || exit 1

expected="plug-tesh.dll plughost.exe readme.txt save/bass-lift.brin save/bass-lift.svg
save/gentle-loudness.brin save/gentle-loudness.svg save/long-feedback-train.mora
save/long-feedback-train.svg save/ping-pong.mora save/ping-pong.svg save/slapback.mora
save/slapback.svg save/telephone-band.brin save/telephone-band.svg velbrin.dll velbrin.ini
velbrin.svg velmora.dll velmora.ini velmora.svg"
held=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
want=$(echo $expected | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$held" = "$want" ] || fail "the zip holds: $held
expected: $want"

python3 - readme.txt <<'EOF' || fail "readme.txt does not end every line in CR LF"
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if data and data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") else 1)
EOF
for word in velmora.dll velbrin.dll plughost save silent 0.0 velmora.ini velbrin.ini; do
  grep -q "$word" readme.txt || fail "readme.txt does not mention $word"
done
cmp -s velmora.ini "$top/echo/starter/velmora.ini" || fail "velmora.ini is not the starter file"
cmp -s velbrin.ini "$top/equalizer/starter/velbrin.ini" || fail "velbrin.ini is not the starter file"

python3 "$svgcheck" velmora.svg echo "the starter velmora.ini" "type serial" >/dev/null \
  || fail "velmora.svg"
python3 "$svgcheck" velbrin.svg eq "the starter velbrin.ini" "order 3" >/dev/null || fail "velbrin.svg"
for preset in save/*.mora save/*.brin; do
  name=${preset#save/}
  case $preset in *.mora) kind=echo ;; *) kind=eq ;; esac
  python3 "$svgcheck" "save/${name%.*}.svg" $kind "$name" >/dev/null || fail "the picture of $name"
done

wine "$checker" "$pkg" "$work/presets" || fail "the factory presets through the DLLs"

# plughost from the unpacked folder, as the readme tells it.
sox -n -r 44100 -c 2 -b 16 sample.wav synth 1.5 pluck C4 fade 0 1.5 1.2 gain -3
for effect in velmora velbrin; do
  wine plughost.exe $effect.dll sample.wav out-$effect.wav 2>err.txt \
    || fail "plughost $effect.dll from the package: $(cat err.txt)"
  grep -q "no settings file" err.txt && fail "$effect.dll did not find its starter settings"
  peak=$(sox out-$effect.wav -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
  awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.01) }' || fail "$effect.dll from the package is not heard: peak ${peak:-none}"
done
rm -f sample.wav out-*.wav err.txt

[ $failed -eq 0 ] && echo "package: contents, readme, pictures, presets and plughost as expected"
exit $failed
