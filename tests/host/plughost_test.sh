#!/bin/sh
# plughost as a user runs it: a stereo file through velmora.dll with a settings file beside
# it, and the refusals, which must write nothing.
#   plughost_test.sh <plughost.exe> <velmora.dll> <starter velmora.ini>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$2" "$3" "$work"/
cd "$work"
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

# sox writes 24-bit files with the extensible format tag.
sox -n -r 44100 -c 2 -b 24 in24.wav synth 1 sine 440 gain -6
wine plughost.exe velmora.dll in24.wav out.wav 2>err.txt || fail "processing a 24-bit stereo file: $(cat err.txt)"
[ "$(soxi -e out.wav 2>/dev/null)" = "Floating Point PCM" ] || fail "the output is not a float WAV"
[ "$(soxi -s out.wav 2>/dev/null)" = "44100" ] || fail "the output has $(soxi -s out.wav) frames, not 44100"
grep -q "peak in" err.txt || fail "no summary line: $(cat err.txt)"

refuse() { # refuse <what> <expected text in the message> <input>
  rm -f refused.wav
  if wine plughost.exe velmora.dll "$3" refused.wav 2>err.txt; then
    fail "$1 was accepted"
  fi
  grep -q "$2" err.txt || fail "$1: the message does not say \"$2\": $(cat err.txt)"
  [ ! -e refused.wav ] || fail "$1: an output file was written"
}
sox -n -r 44100 -c 1 -b 16 mono.wav synth 0.1 sine 440
sox -n -r 48000 -c 2 -b 16 rate.wav synth 0.1 sine 440
printf 'this is not a sound file' > text.wav
refuse "a mono file" "sox" mono.wav
refuse "a 48000 Hz file" "48000 Hz" rate.wav
refuse "a text file" "not a WAV" text.wav
refuse "a missing file" "cannot open" missing.wav

[ $failed -eq 0 ] && echo "plughost: processing and refusals as expected"
exit $failed
