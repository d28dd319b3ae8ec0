#!/bin/sh
# claphost's state or hostile cases over one setting, given as makesettings arguments.
#   clapmode.sh state|hostile CLAPHOST PLUGIN MAKESETTINGS WORK EFFECT ARG...
set -u
mode=$1 claphost=$2 plugin=$3 makesettings=$4 work=$5 effect=$6
shift 6
here=$(dirname "$(readlink -f "$0")")
rm -rf "$work"
mkdir -p "$work"
"$makesettings" "$work/$effect.ini" "$@" || exit 2
"$makesettings" --params "$work/$effect.ini" > "$work/params.txt" || exit 2
sh "$here/../formats/input.sh" "$work/in.wav" || exit 2
exec "$claphost" "$mode" "$plugin" "$work/in.wav" "$work/params.txt"
