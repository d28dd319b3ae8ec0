#!/bin/sh
# lv2bench loads, runs and reports a figure; refuses what it must refuse.
# usage: lv2bench_test.sh LV2BENCH PROBE_BUNDLE
set -u
bench=$1 bundle=$2
uri=urn:velplugins:test:benchprobe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS PATTERN ARGS...: lv2bench ARGS exits with STATUS and its output matches PATTERN.
expect() {
  want=$1 pattern=$2
  shift 2
  "$bench" "$@" >"$work/out" 2>&1
  got=$?
  if [ "$got" -ne "$want" ] || ! grep -Eq "$pattern" "$work/out"; then
    echo "FAIL: lv2bench $* exited $got (wanted $want), output:"
    sed 's/^/  /' "$work/out"
    echo "  wanted a line matching: $pattern"
    failures=$((failures + 1))
  fi
}

quick="--seconds 2 --runs 3"
# Timed, with a figure for each of bypass, run and own cost, and a checksum of the output.
expect 0 '^own: +-?[0-9]+\.[0-9]+ ns per sample' --lv2-path "$bundle" $quick $uri gain=2
expect 0 '^bypass: +[0-9]+\.[0-9]+ ns per sample' --lv2-path "$bundle" $quick $uri
expect 0 'checksum [0-9a-f]{16}$' --lv2-path "$bundle" $quick $uri gain=2
# Unity gain gives the input back, which the report points out.
expect 0 'equals the input' --lv2-path "$bundle" $quick $uri gain=1
# A folder of bundles works as well as the bundle itself, named from the current folder too,
# and a block length other than 1024.
here=$(pwd)
cd "$(dirname "$bundle")/.."
expect 0 '^own:' --lv2-path "$(basename "$(dirname "$bundle")")" $quick --block 64 $uri
cd "$here"
# The same settings give the same output, run to run.
"$bench" --lv2-path "$bundle" $quick $uri gain=3 | grep checksum >"$work/a"
"$bench" --lv2-path "$bundle" $quick $uri gain=3 | grep checksum >"$work/b"
cmp -s "$work/a" "$work/b" || { echo "FAIL: two runs gave different checksums"; failures=$((failures + 1)); }

# The ports, with the control's default and range.
expect 0 'gain = 0\.5 \(0 to 4\)' --lv2-path "$bundle" --list $uri
# Silence is a failed run unless asked for; a block over the stated maximum cannot happen, but a
# plug-in that finds the host broke its contract writes NaN, which fails.
expect 3 'all zero' --lv2-path "$bundle" $quick $uri gain=0
expect 0 '^own:' --lv2-path "$bundle" $quick --allow-silence $uri gain=0
# Refused: unknown plug-in, unknown control, a value out of range, not a number, bad options.
expect 3 'no such plug-in' --lv2-path "$bundle" $quick urn:velplugins:test:nothing
expect 3 'no control input "volume"' --lv2-path "$bundle" $quick $uri volume=1
expect 3 'outside 0 to 4' --lv2-path "$bundle" $quick $uri gain=5
expect 3 'not a number' --lv2-path "$bundle" $quick $uri gain=loud
expect 1 'no such folder' --lv2-path "$work/none" $uri
expect 1 'runs 1-1000' --lv2-path "$bundle" --runs 0 $uri

[ "$failures" -eq 0 ] && echo "lv2bench: all cases passed"
[ "$failures" -eq 0 ]
