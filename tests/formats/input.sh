#!/bin/sh
# The sound the plug-in tests run through the effects: plucked notes, different on the two
# channels (the effects' channel behaviour shows), pink noise, then silence for the echoes and
# the filters' tails; 16-bit stereo at the given rate.
#   input.sh OUT.wav [RATE]
set -eu
sox -n -r "${2:-44100}" -c 2 -b 16 "$1" \
  synth 0.25 pluck C4 pluck G4 synth 0.25 pluck E4 pluck C5 : synth 0.3 pinknoise gain -12 : \
  synth 2.6 sine 0 gain -120
