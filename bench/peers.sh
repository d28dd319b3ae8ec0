#!/bin/sh
# Times our LV2 plug-ins against the LV2 plug-ins a Linux user would pick instead, with lv2bench
# (bench/lv2bench/): the benchmarks' in-memory 10-minute stereo signal, 1024-frame blocks, each
# plug-in's own cost (its runs less the host's bypass copy, timed alternately with them) as the
# median of 9 runs over three passes. One run of this script makes the whole table, on one
# machine, and writes it to docs/bench-peers.md as well as printing it.
#
#   bench/peers.sh [lv2bench options, e.g. --seconds 60 for a quick look]
#
# Our rows need velmora.lv2 and velbrin.lv2 in build/native; without them they are left out
# with a note. The peers come from Debian: lsp-plugins-lv2, calf-plugins, x42-plugins.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# The build's own packages, then the peers, which only this benchmark needs.
scripts/deps.sh test
peers="lsp-plugins-lv2 calf-plugins x42-plugins"
missing=""
for pkg in $peers; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q " installed$" || missing="$missing $pkg"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

[ -f build/native/build.ninja ] || CXX=clang++-14 cmake -S . -B build/native -G Ninja
cmake --build build/native
bench=build/native/bench/lv2bench
settings=build/native/bench/benchsettings
passes=3 runs=3
options="--runs $runs --seconds 600 $*"

# Our bundles, wherever the native build puts them, and the URI each one holds.
bundle() { find build/native -maxdepth 4 -type d -name "$1.lv2" | head -1; }
uriof() { # the plug-in URI in a bundle's manifest
  sed -n 's/^[[:space:]]*<\([^>]*\)>[[:space:]]*$/\1/p; s/^<\([^>]*\)>.*/\1/p' "$1/manifest.ttl" |
    grep -v '^http://lv2plug.in/\|\.ttl$\|\.so$' | head -1
}
# A bundle built with sanitizers cannot load into lv2bench, and would not be timed fairly.
instrumented() { nm -D "$1"/*.so 2>/dev/null | grep -q __asan_init; }

notes=""
lv2path=""
velmora="" velbrin=""
for name in velmora velbrin; do
  dir=$(bundle $name)
  if [ -z "$dir" ]; then
    notes="$notes
- $name.lv2 is not in build/native: its rows are left out."
  elif instrumented "$dir"; then
    notes="$notes
- $dir is built with sanitizers: its rows are left out."
  else
    eval "$name=\$(uriof \"\$dir\")"
    lv2path="$lv2path --lv2-path $dir"
  fi
done

# The rows: work | plug-in | URI | settings. Ours take the benchmarks' settings (bench/settings.h):
# taps of 100, 150, 200 and 250 ms at volumes 1.0, 0.8, 0.6 and 0.4 with feedback 0.5, and the
# peers the same where they have it; three bands with crossovers or corners at 337 and 1560 Hz
# around 800 Hz, low +6 dB, mid 0 dB, high -6 dB; the peers' bell at 800 Hz gets +1 dB, as some
# peers skip a band at 0 dB and would then run two bands, not three.
taps=$("$settings" echo)
bands=$("$settings" equalizer)
lsp=http://lsp-plug.in/plugins/lv2
calf=http://calf.sourceforge.net/plugins
rows=$(mktemp)
{
  if [ -n "$velmora" ]; then
    for type in 0:off 1:combine 2:serial; do
      echo "echo, 4 taps|velmora, ${type#*:}|$velmora|type=${type%%:*} $taps"
    done
    # The cost while a host's automation moves a tap's volume without end (a new value each block).
    echo "echo, 4 taps, a volume automated|velmora, serial, ramping|$velmora|--sweep tap1vol=50:150 type=2 $taps"
  fi
  echo "echo, 4 taps|lsp art delay stereo|$lsp/art_delay_stereo|on0=1 dadd0=0.1 dg0=1 fbe0=1 \
fbg0=0.5 fbadd0=0.1 on1=1 dadd1=0.15 dg1=0.8 fbe1=1 fbg1=0.5 fbadd1=0.15 on2=1 dadd2=0.2 dg2=0.6 \
fbe2=1 fbg2=0.5 fbadd2=0.2 on3=1 dadd3=0.25 dg3=0.4 fbe3=1 fbg3=0.5 fbadd3=0.25"
  echo "echo, 4 taps, no feedback|lsp slap delay stereo|$lsp/slap_delay_stereo|dm0=1 dt0=100 \
dg0=1 dm1=1 dt1=150 dg1=0.8 dm2=1 dt2=200 dg2=0.6 dm3=1 dt3=250 dg3=0.4"
  echo "echo, 2 taps (125 and 250 ms)|calf vintage delay|$calf/VintageDelay|bpm=120 subdiv=4 \
time_l=1 time_r=2 feedback=0.5 amount=1"
  if [ -n "$velbrin" ]; then
    for order in 1 2 3 4 5; do
      echo "equalizer, 3 bands|velbrin, order $order|$velbrin|$bands order=$order type=1"
    done
    # The cost while a host automates the mid gain: a new value every block, so the bank is
    # always crossfading to a new design.
    echo "equalizer, 3 bands, mid gain ramping|velbrin, order 3|$velbrin|$bands order=3 type=1 \
--sweep mid=-6:6"
  fi
  echo "equalizer, 3 bands|lsp para equalizer x16 stereo|$lsp/para_equalizer_x16_stereo|ft_0=5 \
f_0=337 g_0=2 ft_1=1 f_1=800 g_1=1.122 q_1=0.7 ft_2=3 f_2=1560 g_2=0.5"
  echo "equalizer, 3 bands|calf equalizer 5 band|$calf/Equalizer5Band|ls_active=1 ls_freq=337 \
ls_level=2 p1_active=1 p1_freq=800 p1_level=1.122 p1_q=0.7 hs_active=1 hs_freq=1560 hs_level=0.5"
  echo "equalizer, 3 bands|x42 fil4 stereo|http://gareus.org/oss/lv2/fil4#stereo|LSsec=1 \
LSfreq=337 LSgain=6 sec1=1 freq1=800 gain1=1 sec2=0 sec3=0 sec4=0 HSsec=1 HSfreq=1560 HSgain=-6"
} >"$rows"

out=docs/bench-peers.md
tmp=$(mktemp -d)
trap 'rm -rf "$rows" "$tmp"' EXIT
# The rows take turns, pass after pass, so that whatever else the machine does meanwhile falls on
# every row alike; a row's figures are over the runs of all passes.
total=$(wc -l <"$rows")
for pass in $(seq "$passes"); do
  n=0
  while IFS='|' read -r what plugin uri settings; do
    n=$((n + 1))
    echo "pass $pass of $passes, row $n of $total: $plugin" >&2
    # shellcheck disable=SC2086 # the options and settings are lists of words
    if "$bench" $lv2path $options "$uri" $settings >"$tmp/$n.$pass" 2>&1 </dev/null; then
      sed -n 's/^runs: *//p' "$tmp/$n.$pass" >>"$tmp/$n.runs"
      sed -n 's/^bypasses: *//p' "$tmp/$n.$pass" >>"$tmp/$n.bypasses"
    else
      grep '^lv2bench:' "$tmp/$n.$pass" | tail -1 >"$tmp/$n.failed"
    fi
  done <"$rows"
done

# The median, the least, the greatest and the count of the numbers in a file.
stats() {
  tr ' ' '\n' <"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END {
    print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR], NR }'
}
n=0
count=0
while IFS='|' read -r what plugin uri settings; do
  n=$((n + 1))
  if [ -f "$tmp/$n.failed" ]; then
    echo "| $what | $plugin | failed | | | \`$settings\`: $(cat "$tmp/$n.failed") |"
    continue
  fi
  bypass=$(stats "$tmp/$n.bypasses" | cut -d' ' -f1)
  flag=""
  grep -q "equals the input" "$tmp/$n.1" && flag=" (output equals input)"
  stats "$tmp/$n.runs" | awk -v what="$what" -v plugin="$plugin$flag" -v settings="$settings" \
    -v bypass="$bypass" '{ printf "| %s | %s | %.2f | %.2f-%.2f | %.2f | `%s` |\n",
    what, plugin, $1 - bypass, $2 - bypass, $3 - bypass, bypass, settings }'
  count=$(stats "$tmp/$n.runs" | cut -d' ' -f4)
done <"$rows" >"$tmp/table"
# "600.0 s of stereo noise at 44100 Hz in memory, 1024-frame blocks, 3 runs after a warm-up, ..."
signal=$(sed -n 's/^signal: *//p' "$tmp/1.1" | sed 's/, [0-9]* runs after a warm-up//')
machine=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)

{
  echo "# Speed against peers"
  echo
  echo "Made by \`bench/peers.sh\` in one run on $(date -u +%Y-%m-%d), $machine, $(nproc) cores."
  echo "Each plug-in's own cost in ns per channel sample, timed by lv2bench (\`bench/\`): $signal."
  echo "Each row's figures are over $count runs: $passes passes over all the rows, each timing a"
  echo "row $runs times after a warm-up, alternately with the host's bypass (a copy of input to"
  echo "output in the same blocks). The own cost is the median run less the median bypass, the"
  echo "spread the fastest and the slowest run less the median bypass; lower is faster. velmora's"
  echo "\"off\" passes the input unchanged."
  echo
  echo "| work | plug-in | own cost (median) | spread (min-max) | bypass | settings |"
  echo "|---|---|---|---|---|---|"
  cat "$tmp/table"
  [ -z "$notes" ] || printf '%s\n' "$notes"
} >"$out"
cat "$out"
