#!/bin/sh
# No fused multiply-add instruction in the given binaries (x86 vfmadd..., ARM fmadd, fmla...).
#   nofused.sh OBJDUMP BINARY...
set -u
objdump=$1
shift
found=0
for binary in "$@"; do
  count=$("$objdump" -d "$binary" | grep -cE '[[:space:]](v?f(n)?m(add|sub)[a-z0-9]*|fmla|fmls)[[:space:]]')
  echo "$binary: $count fused multiply-adds"
  [ "$count" -eq 0 ] || found=1
done
exit $found
