#!/bin/sh
# Times whole runs of plughost with velbrin.dll against sox's equalizer effect with three
# bands (the same gains and about the same crossovers), over the same 10-minute stereo file,
# and prints the ratio. Bypass runs of both (velbrin type 0, sox without an effect) show
# what reading and writing the files cost, so that the filtering alone can be compared too.
#
#   bench/sox-equalizer.sh [dist folder] [order 1-5]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$top/build/win32/dist}" && pwd)
order=${2:-3}
[ -n "${WINEJOB:-}" ] || exec "$top/scripts/winejob.sh" "$0" "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$dist/velbrin.dll" "$dist/plughost.exe" "$work/"
cd "$work"

# Ten minutes of music-like stereo: pink noise under a tone, 16 bits.
sox -n -r 44100 -c 2 -b 16 music.wav synth 600 pinknoise synth 600 sine mix 220 gain -8
sox -n -r 44100 -c 2 -b 16 warm.wav synth 1 sine 440
samples=$((600 * 44100 * 2))

# velbrin.ini with the benchmarks' bands (bench/settings.h): low +6, mid 0, high -6 dB at
# 800 Hz; the crossovers come out at 337 and 1560 Hz. ini ORDER TYPE.
ini() { wine "$top/build/win32/bench/benchsettings.exe" velbrin.ini "$2" "$1"; }

now() { date +%s.%N; }
# The best of three runs, in seconds.
best() {
  b=""
  for i in 1 2 3; do
    t0=$(now)
    "$@" >/dev/null 2>&1
    t1=$(now)
    b=$(echo "$t0 $t1 ${b:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
  done
  echo "$b"
}

wine plughost.exe velbrin.dll warm.wav warm-out.wav >/dev/null 2>&1 # wineserver and caches warm

ini "$order" 1
eq=$(best wine plughost.exe velbrin.dll music.wav velbrin.wav)
ini "$order" 0
bypass=$(best wine plughost.exe velbrin.dll music.wav velbrin.wav)
sox=$(best sox music.wav -e floating-point -b 32 sox.wav \
  equalizer 337 1.0q +6 equalizer 800 1.0q 0 equalizer 1560 1.0q -6)
soxcopy=$(best sox music.wav -e floating-point -b 32 sox.wav)

echo "$eq $bypass $sox $soxcopy $samples $order" | awk '{
  printf "10 minutes of stereo, %d samples; best of three runs each\n", $5
  printf "plughost velbrin.dll, type 1, order %d:  %7.3f s\n", $6, $1
  printf "sox, equalizer with three bands:        %7.3f s\n", $3
  printf "whole run, velbrin / sox:               %7.3f\n", $1 / $3
  printf "plughost velbrin.dll, type 0 (bypass):  %7.3f s\n", $2
  printf "sox, no effect:                         %7.3f s\n", $4
  ve = ($1 - $2) * 1e9 / $5; se = ($3 - $4) * 1e9 / $5
  printf "filtering alone: velbrin %.2f ns/sample, sox %.2f ns/sample, ratio %.3f\n", ve, se, (se > 0 ? ve / se : 0)
}'
