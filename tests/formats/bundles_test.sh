#!/bin/sh
# The shipped bundles as validators and loaders see them: the LV2 bundle's turtle without an
# error under lv2_validate, each module linked with full RELRO (read-only relocations, bound at
# load) and exporting only its format's entry points (the LV2 turtle generator is a build-time
# helper).
#   bundles_test.sh BINDIR EFFECT
set -eu
bin=$1
effect=$2
failed=0
fail() { echo "bundles_test: $*" >&2; failed=1; }

report=$(lv2_validate "$bin/$effect.lv2"/*.ttl 2>&1) || fail "lv2_validate failed"
echo "$report" | grep -q "Found 0 errors" || { echo "$report" >&2; fail "lv2_validate found errors in $effect.lv2"; }

check() { # module, the exports it may have, one per line
  module=$1
  shift
  readelf -lW "$module" | grep -q GNU_RELRO || fail "$module has no RELRO segment"
  readelf -dW "$module" | grep -Eq "BIND_NOW|Flags:.* NOW" || fail "$module is not bound at load (no -z now)"
  exports=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TtWDdBb]$/ { print $3 }' | sort)
  wanted=$(printf '%s\n' "$@" | sort)
  [ "$exports" = "$wanted" ] || fail "$module exports $(echo $exports), not $(echo $wanted)"
}
# The LV2 module the manifest names: with an editor one module for both sides.
module=$(sed -n 's/.*lv2:binary <\(.*\)> ;.*/\1/p' "$bin/$effect.lv2/manifest.ttl")
[ -n "$module" ] || fail "$effect.lv2's manifest names no module"
if grep -q "ui:binary" "$bin/$effect.lv2/manifest.ttl"; then
  check "$bin/$effect.lv2/$module" lv2_descriptor lv2ui_descriptor
else
  check "$bin/$effect.lv2/$module" lv2_descriptor
fi
check "$bin/$effect.vst3/Contents/x86_64-linux/$effect.so" GetPluginFactory ModuleEntry ModuleExit
[ $failed -eq 0 ] && echo "bundles_test: $effect: lv2_validate without errors, full RELRO, only the entry points exported"
exit $failed
