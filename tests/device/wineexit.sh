#!/bin/sh
# Runs a Windows program under Wine and passes its output and exit status on; a segmentation
# fault of Wine itself becomes a plain exit status, so that the test's expected output decides.
#   wineexit.sh program.exe [argument...]
wine "$@"
status=$?
[ $status -ne 139 ] || echo "wineexit.sh: Wine ended with a segmentation fault" >&2
exit $status
