#!/bin/sh
# makesettings --params: the parameters a settings file or preset gives the DLL, one
# symbol=value line each in the effect's table's order, for files that makesettings itself
# writes (the factory presets among them) and for files as a user may have them.
# Usage: params_test.sh <makesettings> <presets.txt> <starter velbrin.ini>
set -u
makesettings=$1
presets=$2
starter=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check <file> <expected lines, "|" between them> <makesettings arguments...>
check() {
    file=$1
    expected=$(printf '%s' "$2" | tr '|' '\n')
    shift 2
    rm -f "$work/$file"
    "$makesettings" "$work/$file" "$@" || { fail "$file $*: not written"; return; }
    got=$("$makesettings" --params "$work/$file" 2>"$work/err")
    [ "$got" = "$expected" ] || fail "$file $*: got
$got
expected
$expected"
}

taps="tap1on=1|tap1vol=100|tap1delay=100|tap1feedback=50|tap2on=1|tap2vol=100|tap2delay=100|tap2feedback=50|tap3on=1|tap3vol=100|tap3delay=100|tap3feedback=50|tap4on=1|tap4vol=100|tap4delay=100|tap4feedback=50"

# Empty files: the table's file and preset defaults (a preset's type is "off").
check velmora.ini "type=1|$taps"
check empty.mora "type=0|$taps"
check velbrin.ini "low=0|mid=0|high=0|midfreq=800|order=1|type=2|gain=0"
check empty.brin "low=0|mid=0|high=0|midfreq=800|order=1|type=2|gain=0"

# Presets as the package's are made, and every factory preset of the package's table reads
# without a note (all its values lie in the editors' ranges).
check slapback.mora "type=2|tap1on=1|tap1vol=160|tap1delay=110|tap1feedback=35|tap2on=0|tap2vol=100|tap2delay=100|tap2feedback=50|tap3on=0|tap3vol=100|tap3delay=100|tap3feedback=50|tap4on=0|tap4vol=100|tap4delay=100|tap4feedback=50" \
    type=serial tap1=1.6,110,0.35 tap2=off tap3=off tap4=off
check telephone-band.brin "low=-20|mid=3|high=-20|midfreq=1000|order=2|type=1|gain=-3" \
    low=-20 mid=3 high=-20 midfreq=1000 gain=-3 order=2 type=equal
grep -v '^#' "$presets" | while read -r name args; do
    [ -n "$name" ] || continue
    # shellcheck disable=SC2086
    "$makesettings" "$work/$name" $args && "$makesettings" --params "$work/$name" >/dev/null 2>"$work/err" &&
        ! [ -s "$work/err" ] || { echo "FAIL: factory preset $name: $(cat "$work/err")"; exit 1; }
done || failures=$((failures + 1))

# The table's symbols in its units write the very bytes of the older form of a tap (factors);
# same <file> <older arguments> -- <arguments by symbol>.
same() {
    file=$1
    shift
    older=""
    while [ "$1" != "--" ]; do older="$older $1"; shift; done
    shift
    # shellcheck disable=SC2086
    mkdir -p "$work/older"
    "$makesettings" "$work/older/$file" $older && "$makesettings" "$work/$file" "$@" &&
        cmp -s "$work/older/$file" "$work/$file" || fail "$file: $* is not$older"
}
same a.mora type=serial tap1=1.6,100,0.35 tap2=off -- type=serial tap1vol=160 tap1delay=100 tap1feedback=35 tap2on=0
same b.mora tap1=0.29,2000,0.99,0 tap4=2,25,0 -- tap1vol=29 tap1delay=2000 tap1feedback=99 tap1on=0 tap4vol=200 tap4delay=25 tap4feedback=0
same velmora.ini type=combine tap3=0.8,250,0.4 winx=300 -- type=combine tap3vol=80 tap3delay=250 tap3feedback=40 tap3on=1 winx=300
# A numeric type is the list position by symbol (as --params prints it), the file's number in
# the older form.
check c.mora "type=1|$taps" type=1 tap1on=1 tap2on=1 tap3on=1 tap4on=1
check d.mora "type=1|$taps" type=2 tap1=1,100,0.5 tap2=1,100,0.5 tap3=1,100,0.5 tap4=1,100,0.5

# What --params prints writes the same file again.
for file in slapback.mora long-feedback-train.mora telephone-band.brin gentle-loudness.brin; do
    args=$(grep "^$file " "$presets" | cut -d' ' -f2-)
    # shellcheck disable=SC2086
    "$makesettings" "$work/$file" $args && "$makesettings" --params "$work/$file" >"$work/params" &&
        xargs "$makesettings" "$work/again-$file" <"$work/params" &&
        cmp -s "$work/$file" "$work/again-$file" || fail "$file: --params does not write it again"
done

# Refused: a parameter only the other plug-in formats have, a tap that is not, a volume or a
# delay beyond single precision, a type that is no name or number; nothing is written.
for arg in mix=50 tap1sync=2 tap5vol=100 tap1vol=1e41 tap1delay=1e39 type=loud; do
    rm -f "$work/refused.mora"
    "$makesettings" "$work/refused.mora" "$arg" 2>/dev/null && fail "$arg is taken"
    [ -e "$work/refused.mora" ] && fail "$arg: a file is written"
done

# Extremes of every list, and values the editors set from their texts.
check velmora.ini "type=0|tap1on=1|tap1vol=0|tap1delay=25|tap1feedback=0|tap2on=1|tap2vol=200|tap2delay=2000|tap2feedback=99|tap3on=1|tap3vol=29|tap3delay=100|tap3feedback=29|tap4on=0|tap4vol=100|tap4delay=100|tap4feedback=50" \
    type=off tap1=0,25,0 tap2=2,2000,0.99 tap3=0.29,100,0.29 tap4=off
check x.brin "low=20|mid=-20|high=-1|midfreq=2000|order=5|type=0|gain=20" \
    low=20 mid=-20 high=-1 midfreq=2000 gain=20 order=5 type=off
check y.brin "low=0|mid=0|high=0|midfreq=500|order=1|type=2|gain=-20" midfreq=500 gain=-20 type=cross

# Values no editor offers are printed as they are, with a note; a delay off the editor's
# steps is kept exactly.
check velmora.ini "type=-1|tap1on=0|tap1vol=55.500000715255737|tap1delay=110|tap1feedback=250|$(echo "$taps" | cut -d'|' -f5-)" \
    type=0 tap1=0.555,110,2.5,7
grep -q 'type=-1 lies outside 0..2' "$work/err" || fail "no note for type 0"
grep -q 'tap1feedback=250 lies outside 0..99' "$work/err" || fail "no note for feedback 250"
check z.brin "low=-3|mid=2.5|high=0|midfreq=0|order=0|type=1|gain=0" low=" -3 " mid=2.5 high= midfreq=x order=0 type=7

# A file as the editor left it, and the starter file.
printf ' 1\r\n 200\r\n 100\r\n6\r\n0\r\n-6\r\n1225\r\n-2\r\n 4\r\n 0\r\n' >"$work/velbrin.ini"
got=$("$makesettings" --params "$work/velbrin.ini" | tr '\n' '|')
[ "$got" = "low=6|mid=0|high=-6|midfreq=1225|order=4|type=0|gain=-2|" ] || fail "editor's file: $got"
"$makesettings" --params "$starter" >/dev/null 2>"$work/err" && ! [ -s "$work/err" ] ||
    fail "the starter velbrin.ini: $(cat "$work/err")"

# Refusals.
"$makesettings" --params "$work/missing.mora" 2>/dev/null && fail "a missing file is read"
"$makesettings" --params "$work/other.txt" 2>/dev/null && fail "a .txt is read"
"$makesettings" --params 2>/dev/null && fail "no file is accepted"

[ "$failures" -eq 0 ] && echo "makesettings --params: all passed"
[ "$failures" -eq 0 ]
