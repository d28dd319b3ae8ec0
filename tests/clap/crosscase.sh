#!/bin/sh
# One setting of an effect through a plug-in built for another target, in our host built for
# it and run under its emulator (RUN: 64-bit Wine, user-mode qemu), against the native CLAP
# plug-in in the native CLAP host: the outputs must be equal bit for bit.
#   crosscase.sh RUN clap|vst3|lv2 HOST PLUGIN NATIVECLAPHOST NATIVEBIN MAKESETTINGS WORK EFFECT ARG...
set -u
run=$1 format=$2 host=$3 plugin=$4 nativehost=$5 nativebin=$6 makesettings=$7 work=$8 effect=$9
shift 9
here=$(dirname "$(readlink -f "$0")")
rm -rf "$work"
mkdir -p "$work"
"$makesettings" "$work/$effect.ini" "$@" || { echo "crosscase: makesettings refused $*"; exit 2; }
"$makesettings" --params "$work/$effect.ini" > "$work/params.txt" || exit 2
sh "$here/../formats/input.sh" "$work/in.wav" || exit 2
"$nativehost" render "$nativebin/$effect.clap" "$work/in.wav" "$work/native.wav" "$work/params.txt" ||
  { echo "crosscase: the native run failed"; exit 2; }
# Relative names: a Windows program resolves them in its current folder as well as Linux does.
cd "$work"
case $format in
  clap) set -- render "$plugin" in.wav target.wav params.txt ;;
  lv2) set -- "$plugin" "urn:velplugins:$effect" in.wav target.wav params.txt ;;
  *) set -- "$plugin" in.wav target.wav params.txt ;;
esac
$run "$host" "$@" || { echo "crosscase: the $format run failed"; exit 1; }
/usr/bin/python3 "$here/../../../shared/daw/wavcmp.py" target.wav native.wav --expect exact
