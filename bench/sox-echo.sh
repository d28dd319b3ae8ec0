#!/bin/sh
# Times a whole plughost run of velmora.dll (serial, the benchmarks' four taps: bench/settings.h)
# against sox's echos with four taps over the same 10-minute stereo file, both writing 32-bit
# float, best of three each. Run scripts/main.sh (or the cross build) first.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
[ -n "${WINEJOB:-}" ] || exec scripts/winejob.sh "$0" "$@"
work=build/bench
mkdir -p "$work"
cp build/win32/dist/velmora.dll build/win32/dist/plughost.exe "$work"/
[ -f "$work/long.wav" ] || sox -n -r 44100 -c 2 -b 16 "$work/long.wav" synth 600 pinknoise gain -6

# The benchmarks' four taps, serial (type 2): 100, 150, 200, 250 ms, volumes 1.0, 0.8, 0.6, 0.4,
# feedback 0.5; sox's echos has no feedback, its decays step down alike.
(cd "$work" && wine "$top/build/win32/bench/benchsettings.exe" velmora.ini 2)

best() { # best wall time in seconds of three runs of "$@"
  b=""
  for run in 1 2 3; do
    s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
    b=$(echo "$s $e $b" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
  done
  echo "$b"
}

wine "$work/plughost.exe" 'Z:\nonexistent' >/dev/null 2>&1 || true # warm the wineserver
host=$(cd "$work" && best wine plughost.exe velmora.dll long.wav out-velmora.wav)
sox=$(best sox "$work/long.wav" -e floating-point -b 32 "$work/out-sox.wav" \
  echos 1 1 100 0.5 150 0.4 200 0.3 250 0.2)
echo "10-minute stereo file, four-tap echo:"
echo "  plughost + velmora.dll under Wine: ${host} s"
echo "  sox echos:                         ${sox} s"
echo "$host $sox" | awk '{printf "  plughost takes %.2fx the time of sox (%.1fx faster)\n", $1 / $2, $2 / $1}'
