#!/bin/sh
# plughost as a careless or hostile user runs it, through the real program under Wine: one
# table of cases, each checking the exit code, the messages, and that no file in the work
# folder or in Windows' temporary folder was created, changed or removed, beyond the output
# that a successful case writes (and checks).
#   plughost_test.sh <plughost.exe> <velmora.dll> <velbrin.dll> <plug-tesh.dll> <velmora.ini> <velbrin.ini>
set -eu
# Wine turns the command line into UTF-16 with the terminal's character set.
export LC_ALL=C.UTF-8
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
work="$top/work"
logs="$top/logs"
mkdir "$work" "$logs"
cd "$work"
failed=0
fail() { printf 'FAILED: %s\n' "$*" >&2; failed=1; }

# The same file under another spelling: its Windows path on Wine's Z: drive.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# Little-endian bytes: le <value> <count>
le() {
  v=$1 n=$2 out=""
  while [ "$n" -gt 0 ]; do
    out="$out\\$(printf %03o $((v % 256)))"
    v=$((v / 256)) n=$((n - 1))
  done
  printf "$out"
}
# A plain 44-byte stereo 44100 Hz header: wavhead <format tag> <bits> <data size>
wavhead() {
  printf RIFF; le $((($3 + 36) & 0xFFFFFFFF)) 4
  printf 'WAVEfmt '; le 16 4; le "$1" 2; le 2 2; le 44100 4; le $((44100 * $2 / 4)) 4
  le $(($2 / 4)) 2; le "$2" 2
  printf data; le "$3" 4
}

# The plug-ins, each folder beside its own settings file (or its lack of one).
cp "$1" plughost.exe
cp "$2" "$5" .
mkdir eq eqbare big zero bigeq zeroeq unreadable dev renamed "Zażółć gęślą jaźń" 音声フォルダ eq/sub
cp "$3" "$6" eq/
cp "$3" eqbare/
cp "$4" .
for d in big zero unreadable "Zażółć gęślą jaźń"; do cp "$2" "$d/"; done
for d in bigeq zeroeq; do cp "$3" "$d/"; done
cp "$5" "Zażółć gęślą jaźń/"
# A gigabyte of settings (the real ones, then a hole) and a link to an endless device.
cp "$5" big/ && truncate -s 1G big/velmora.ini
cp "$6" bigeq/ && truncate -s 1G bigeq/velbrin.ini
ln -s /dev/zero zero/velmora.ini
ln -s /dev/zero zeroeq/velbrin.ini
mkdir unreadable/velmora.ini
# velbrin under velmora's name: its export table still names it velbrin, so it reads
# velbrin.ini and takes its samples as velbrin does.
cp "$3" renamed/velmora.dll && cp "$6" renamed/
# Beside a copy of plughost, a DLL named as the device plug-in that is none.
cp "$1" dev/plughost.exe
cp "$2" dev/plug-tesh.dll

# Inputs. sox writes 24-bit files with the extensible format tag.
sox -V1 -n -r 44100 -c 2 -b 24 in24.wav synth 1 sine 440 gain -6
sox -V1 -n -r 44100 -c 2 -b 16 in.wav synth 1 sine 440 gain -6
sox -V1 -n -r 44100 -c 1 -b 16 mono.wav synth 0.1 sine 440
sox -V1 -n -r 48000 -c 2 -b 16 rate.wav synth 0.1 sine 440
printf 'this is not a sound file' > text.wav
cp in.wav existing.wav
cp in.wav readonly.wav && chmod a-w readonly.wav
head -c $((44 + 88200)) in.wav > truncated.wav
cp in.wav 音声フォルダ/音声.wav
ln in.wav hardlink.wav
ln -s in.wav symlink.wav
{ wavhead 1 16 0xFFFFFFFF; sox -V1 in.wav -t raw -; } > unknownsize.wav
# Every byte 0xFF: every sample a NaN. One infinity in the right channel of frame 10.
{ wavhead 3 32 352800; head -c 352800 /dev/zero | tr '\000' '\377'; } > nan.wav
{ wavhead 3 32 352800; head -c 84 /dev/zero; le 0x7F800000 4; head -c 352712 /dev/zero; } > inf.wav
# Two hours (for the interruptions), and more than a 32-bit float output can hold, as holes.
wavhead 1 16 1270080000 > long.wav && truncate -s $((44 + 1270080000)) long.wav
wavhead 1 16 0xFFFFFFFF > huge.wav && truncate -s $((44 + 2200000000)) huge.wav
# Damaged: two gigabytes of zeros after the RIFF header; a chunk name that is no text; an
# extensible format whose sub-format has the right first bytes only.
{ printf RIFF; le 0xFFFFFFFF 4; printf WAVE; } > zeros.wav && truncate -s 2G zeros.wav
{ printf RIFF; le 1000 4; printf WAVE; printf '\001\002\003\004'; le 0 4; head -c 100 /dev/zero; } > garbage.wav
cp in24.wav badguid.wav && printf '\001' | dd of=badguid.wav bs=1 seek=52 conv=notrunc 2>/dev/null

wine plughost.exe velmora.dll in.wav ref.wav 2>"$logs/setup.txt" || fail "reference: $(cat "$logs/setup.txt")"
wine plughost.exe eq/velbrin.dll in.wav eqref.wav 2>"$logs/setup.txt" || fail "reference: $(cat "$logs/setup.txt")"
wintemp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
temp=$(winepath -u "$wintemp" 2>/dev/null)
[ -d "$temp" ] || fail "no temporary folder for Wine: $wintemp"

# Name, size, time and file number of every file, so that a replaced file shows too; the
# names of everything in the temporary folder.
snapshot() {
  (cd "$work" && find . \( -type f -o -type l \) -exec stat -c '%n %s %y %i' {} +) | sort
  [ -d "$temp" ] && (cd "$temp" && find . -mindepth 1 | sed 's/^/temp:/') | sort
}

# how | exit code (a pattern) | messages that must appear (patterns, joined by &&) |
# the output: - (none may appear), =file (the same bytes), #n (a float WAV of n frames) |
# plughost's arguments, as shell words
#
# how: run; dev (the copy of plughost beside the false plug-tesh.dll); int and term, the signal
# sent once the temporary file is there (Wine turns SIGINT into Ctrl-C, and ends the process at
# once on SIGTERM: no message, and the temporary file goes with its handle); full (writes fail
# after about 10 MB, as on a full disk).
table=$(cat <<'EOF'
run|0|peak in 0\.50|#44100|velmora.dll in24.wav out.wav
run|0|peak in 0\.50|=eqref.wav|eq/velbrin.dll in.wav out.wav
run|0|peak in 0\.50|=eqref.wav|renamed/velmora.dll in.wav out.wav
run|1|exports neither pluginproc nor pluginproc@4: it is neither velmora.dll nor velbrin.dll|-|plug-tesh.dll in.wav out.wav
run|1|is the same file as the input|-|velmora.dll in.wav in.wav
run|1|is the same file as the input|-|velmora.dll in.wav ./IN.WAV
run|1|is the same file as the input|-|velmora.dll in.wav "$(winpath "$work/in.wav")"
run|1|is the same file as the input|-|velmora.dll in.wav eq/sub/../../in.wav
run|1|is the same file as the input|-|velmora.dll in.wav hardlink.wav
run|1|is the same file as the input|-|velmora.dll in.wav symlink.wav
run|1|is the same file as the plug-in \(|-|velmora.dll in.wav VELMORA.DLL
run|1|is the same file as the plug-in's settings file|-|velmora.dll in.wav velmora.ini
run|1|would become the plug-in's settings file|-|eqbare/velbrin.dll in.wav eqbare/VELBRIN.INI
run|1|is the same file as plughost itself|-|velmora.dll in.wav plughost.exe
run|1|is a folder|-|velmora.dll in.wav eq
run|1|cannot create a file in|-|velmora.dll in.wav nofolder/out.wav
run|1|is read-only|-|velmora.dll in.wav readonly.wav
int|130|interrupted after|-|velmora.dll long.wav existing.wav
term|[1-9][0-9]*||-|velmora.dll long.wav existing.wav
full|1|failed: .*stopped after [0-9]+ of 317520000 frames|-|velmora.dll long.wav existing.wav
run|0|peak in 0\.50|=ref.wav|big/velmora.dll in.wav out.wav
run|0|peak in 0\.50|#44100|zero/velmora.dll in.wav out.wav
run|0|peak in 0\.50|=eqref.wav|bigeq/velbrin.dll in.wav out.wav
run|0|peak in 0\.50|#44100|zeroeq/velbrin.dll in.wav out.wav
run|0|velmora.ini is there but cannot be read|#44100|unreadable/velmora.dll in.wav out.wav
run|0|peak in 0\.50|=ref.wav|"Zażółć gęślą jaźń/velmora.dll" 音声フォルダ/音声.wav 音声フォルダ/出力.wav
run|0|peak in NaN, peak out NaN&&88200 of 88200 output samples are NaN or infinite; the first is at frame 0, left|#44100|velmora.dll nan.wav out.wav
run|0|peak in infinite&&1 of 88200 input samples are NaN or infinite; the first is at frame 10, right channel|#44100|eq/velbrin.dll inf.wav out.wav
run|0|1\.0 s of audio|#44100|velmora.dll unknownsize.wav out.wav
run|0|shorter than its header says \(88200 of 176400 bytes|#22050|velmora.dll truncated.wav out.wav
run|1|holds 550000000 frames.*at most 536870905 .*sox huge.wav part1.wav trim 0|-|velmora.dll huge.wav out.wav
run|1|damaged: no chunk header at byte 12|-|velmora.dll zeros.wav out.wav
run|1|damaged: no chunk header at byte 12|-|velmora.dll garbage.wav out.wav
run|1|unknown sub-format|-|velmora.dll badguid.wav out.wav
run|1|not a WAV|-|velmora.dll text.wav out.wav
run|1|sox in.wav -r 44100 -c 2|-|velmora.dll mono.wav out.wav
run|1|48000 Hz|-|velmora.dll rate.wav out.wav
run|1|cannot open missing.wav|-|velmora.dll missing.wav out.wav
dev|[01]|offers "vsti"|-|device plug-tesh.dll
run|1|cannot load .*text.wav|-|bench text.wav
run|0|call floor|-|bench velmora.dll
EOF
)

# Runs plughost in the background and sends the signal once its temporary file is there.
signalled() { # signalled <signal> <program> <arguments...>
  sig=$1
  shift
  wine "$@" </dev/null >"$logs/out.txt" 2>"$logs/err.txt" &
  pid=$!
  waited=0
  while ! ls "$work" | grep -q '\.partial$'; do
    sleep 0.05
    waited=$((waited + 1))
    [ $waited -lt 1200 ] || break
  done
  kill -"$sig" $pid
  wait $pid
}

set +e
before=$(snapshot)
printf '%s\n' "$table" | while IFS='|' read -r how code says output args; do
  eval "set -- $args"
  case $how in
    run) wine plughost.exe "$@" </dev/null >"$logs/out.txt" 2>"$logs/err.txt" ;;
    # Without a sound card Wine's own exit crashes now and then, after the program (see
    # tests/device/wineexit.sh): the status is lost, the output still tells.
    dev) wine dev/plughost.exe "$@" </dev/null >"$logs/out.txt" 2>"$logs/err.txt"
      s=$?
      [ $s -ne 139 ] || { echo "Wine ended with a segmentation fault after the program" >&2; s=1; }
      (exit $s) ;;
    int) signalled INT plughost.exe "$@" ;;
    term) signalled TERM plughost.exe "$@" ;;
    full) (trap '' XFSZ; ulimit -f 20000; exec wine plughost.exe "$@" </dev/null >"$logs/out.txt" 2>"$logs/err.txt") ;;
  esac
  status=$?
  case_="plughost $args ($how)"
  said=$(cat "$logs/out.txt" "$logs/err.txt")
  printf '%s\n' "$status" | grep -qxE "$code" || fail "$case_: exit code $status, not $code: $said"
  printf '%s\n' "$says" | tr '&' '\n' | grep -v '^$' | while read -r pattern; do
    printf '%s\n' "$said" | grep -qE -- "$pattern" || { fail "$case_: no \"$pattern\" in: $said"; exit 1; }
  done || failed=1
  for last; do :; done
  case $output in
    =*) cmp -s "$last" "${output#=}" || fail "$case_: $last is not the same as ${output#=}" ;;
    \#*) [ "$(soxi -s "$last" 2>/dev/null)" = "${output#\#}" ] &&
           [ "$(soxi -e "$last" 2>/dev/null)" = "Floating Point PCM" ] ||
           fail "$case_: $last is no float WAV of ${output#\#} frames" ;;
  esac
  [ "$output" = - ] || rm -f "$last"
  after=$(snapshot)
  if [ "$after" != "$before" ]; then
    printf '%s\n' "$before" >"$logs/before"
    fail "$case_: files changed: $(printf '%s\n' "$after" | diff "$logs/before" - | grep '^[<>]')"
    before=$after # the next cases are judged on their own
  fi
  echo "$failed" >"$logs/failed"
done
failed=$(cat "$logs/failed" 2>/dev/null || echo 1)

[ "$failed" -eq 0 ] && echo "plughost: every hostile case refused or survived as expected"
exit "$failed"
