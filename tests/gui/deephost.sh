#!/bin/sh
# Runs the icon host from a folder whose path is longer than 260 characters: the host
# program's path is read whole, and its icon is still found.
#   deephost.sh <iconhost with icon> <probe dll> <icon file>
set -eu
host=$1
dll=$2
icon=$3
part=$(printf '%0120d' 0)
deep="$(dirname "$host")/deephost/$part/$part"
mkdir -p "$deep"
cp "$host" "$deep/"
status=0
wine "$deep/$(basename "$host")" "$dll" "$icon" host || status=$?
rm -rf "$(dirname "$host")/deephost"
exit $status
