#!/bin/sh
# The DPF version check: the version our mends were checked on passes, whatever Debian adds to
# it; any other major.minor stops the configure step.
#   dpfversion_test.sh <cmake> <cmake/dpfversion.cmake>
set -u
cmake=$1 check=$2
failed=0
for case in "1.6+ds-2 pass" "1.6 pass" "1.6.1 pass" "1.7 fail" "1.60 fail" "2.0 fail" "0.6 fail" "16 fail"; do
  version=${case% *} want=${case#* }
  if "$cmake" -DDPF_VERSION="$version" -P "$check" >/dev/null 2>&1; then got=pass; else got=fail; fi
  [ "$got" = "$want" ] || { echo "DPF $version: $got, wanted $want"; failed=1; }
done
# Without a version given, the installed package's is taken.
"$cmake" -P "$check" >/dev/null 2>&1 || { echo "the installed dpf-source was not accepted"; failed=1; }
exit $failed
