#!/bin/sh
# Runs one dumper natively and one under Wine and compares their outputs byte for byte.
#   compare.sh <native dumper> <windows dumper> <dll>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" "$work/native.bin"
(cd "$work" && wine "$2" "$3" "$work/windows.bin")
if cmp "$work/native.bin" "$work/windows.bin"; then
  echo "identical: $(wc -c < "$work/native.bin") bytes of output"
else
  echo "the DLL and the native core differ (byte offset / 4 = sample index)" >&2
  exit 1
fi
