#!/bin/sh
# plughost plot as a user runs it: the pictures of the starter settings, read back as XML
# with their numbers, the picture of an effect without its settings file, and the refusals,
# which write nothing and leave an existing picture as it was.
#   plot_test.sh <plughost.exe> <velmora.dll> <velbrin.dll> <plug-tesh.dll> <starter velmora.ini>
#                <starter velbrin.ini> <svgcheck.py>
set -u
export LC_ALL=C.UTF-8 # the names below reach Wine as UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check=$7
cp "$1" "$2" "$3" "$4" "$5" "$6" "$work"/
mkdir "$work/bare"
cp "$2" "$3" "$work/bare"/
cd "$work"
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

plot() { # plot <dll> <out.svg> [title]: runs plughost plot, keeping its messages in err.txt
  wine plughost.exe plot "$@" 2>err.txt
}

# The starter settings. The numbers the pictures must show: the equalizer's +4 dB low band
# and +1 dB high band under an output gain of -1 dB; the echo's first two echoes, 0.7 x 0.6
# at 250 ms and 0.5 x 0.5 at 375 ms (16537 frames), on the right output.
plot velbrin.dll eq.svg || fail "plot velbrin.dll: $(cat err.txt)"
grep "process time" err.txt
python3 "$check" eq.svg eq "order 3" "type equal" "midfreq 800 Hz" "low +4 dB" "gain -1 dB" \
  "395 Hz" "1290 Hz" "mid 800 Hz" "response to silence" eq-at=20:2.96 eq-at=20000:0 \
  || fail "the equalizer's picture"
plot velmora.dll echo.svg || fail "plot velmora.dll: $(cat err.txt)"
grep "process time" err.txt
python3 "$check" echo.svg echo "type serial" \
  "echo1 on, echo1 volume 70 %, echo1 delay 250 ms, echo1 feedback 60 %" \
  "echo3 off" "1e-7 per tap" "tap 1" "tap 2" spike=0.25:-7.535 spike=0.37497:-12.041 \
  || fail "the echo's picture"

# A title of the user's own, with characters XML must escape.
plot velmora.dll titled.svg 'a <"preset"> & more' || fail "plot with a title: $(cat err.txt)"
python3 "$check" titled.svg echo 'a <"preset"> & more' || fail "the titled picture"

# Without a settings file: a warning, and a picture that says why nothing is heard.
plot bare/velbrin.dll bare-eq.svg || fail "plot without velbrin.ini: $(cat err.txt)"
grep -q "no settings file" err.txt || fail "no warning without velbrin.ini: $(cat err.txt)"
python3 "$check" bare-eq.svg silent "read no velbrin.ini beside it" || fail "the bare equalizer's picture"
plot bare/velmora.dll bare-echo.svg || fail "plot without velmora.ini: $(cat err.txt)"
python3 "$check" bare-echo.svg silent "read no velmora.ini beside it" || fail "the bare echo's picture"

# Folders and files named in letters outside the ANSI code page.
mkdir "Zażółć gęślą jaźń" 音声フォルダ
cp velbrin.dll velbrin.ini "Zażółć gęślą jaźń"/
plot "Zażółć gęślą jaźń/velbrin.dll" 音声フォルダ/図.svg "gęślą" || fail "plot with non-ASCII names: $(cat err.txt)"
python3 "$check" 音声フォルダ/図.svg eq "gęślą (velbrin.dll)" "order 3" || fail "the picture with non-ASCII names"

refuse() { # refuse <what> <expected text in the message> <dll> <out>
  if plot "$3" "$4"; then
    fail "$1 was accepted"
  fi
  grep -q "$2" err.txt || fail "$1: the message does not say \"$2\": $(cat err.txt)"
}
printf 'an earlier picture' > kept.svg
refuse "a device plug-in" "exports neither pluginproc nor pluginproc@4" plug-tesh.dll kept.svg
[ "$(cat kept.svg)" = "an earlier picture" ] || fail "a refused plot changed the existing picture"
printf 'MZ but not a library' > fake.dll
refuse "a file that is no DLL" "cannot load" fake.dll kept.svg
refuse "a missing DLL" "cannot load" missing.dll new.svg
[ ! -e new.svg ] || fail "a refused plot wrote a picture"
refuse "an output in a missing folder" "was not written" velbrin.dll nofolder/eq.svg
[ ! -e nofolder ] || fail "plot made a folder for its output"
mkdir adir
refuse "an output that is a folder" "is a folder" velmora.dll adir
[ -d adir ] && [ -z "$(ls adir)" ] || fail "plot wrote into the folder"
cp velbrin.ini velbrin.ini.before
refuse "the settings file as the output" "settings file" velbrin.dll velbrin.ini
cmp -s velbrin.ini velbrin.ini.before || fail "a refused plot changed the settings file"
refuse "the plug-in as the output" "the plug-in" velmora.dll VELMORA.DLL
ls ./*.partial >/dev/null 2>&1 && fail "plot left a partial picture: $(ls ./*.partial)"
wine plughost.exe plot velbrin.dll 2>err.txt
[ $? -eq 2 ] || fail "plot without an output did not end with the usage's code 2"
grep -q "usage: plughost plot" err.txt || fail "no usage line: $(cat err.txt)"

[ $failed -eq 0 ] && echo "plot: pictures and refusals as expected"
exit $failed
