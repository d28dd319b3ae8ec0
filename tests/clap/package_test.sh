#!/bin/sh
# A cross build's package as a user unpacks it: one folder holding exactly the plug-ins'
# files in their bundles' layout and the readme; every binary of the package's architecture;
# a Windows binary importing nothing but Windows' own DLLs, the readme with CR LF line ends.
#   package_test.sh PACKAGE x86_64|aarch64 OBJDUMP WORK
set -u
package=$1 arch=$2 objdump=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
case $package in
  *.zip) /usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
           "$package" "$work" || exit 1
         name=$(basename "$package" .zip) windows=1 ;;
  *) tar xzf "$package" -C "$work" || exit 1
     name=$(basename "$package" .tar.gz) windows= ;;
esac
[ "$(ls "$work")" = "$name" ] || { echo "FAIL: the package holds $(ls "$work"), not one folder $name"; exit 1; }
top=$work/$name
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ -n "$windows" ]; then
  expected="readme.txt velbrin.clap velbrin.vst3/Contents/$arch-win/velbrin.vst3 velmora.clap
    velmora.vst3/Contents/$arch-win/velmora.vst3"
  kind="PE32+ executable (DLL)"
  case $arch in x86_64) machine=x86-64 ;; *) machine=$arch ;; esac
else
  expected="readme.txt makesettings"
  for e in velbrin velmora; do
    expected="$expected $e.clap $e.lv2/manifest.ttl $e.lv2/presets.ttl $e.lv2/${e}_dsp.so
      $e.lv2/${e}_dsp.ttl $e.vst3/Contents/$arch-linux/$e.so"
  done
  kind="ELF 64-bit LSB"
  case $arch in aarch64) machine="ARM aarch64" ;; x86_64) machine=x86-64 ;; *) machine=$arch ;; esac
fi
want=$(printf '%s\n' $expected | sort)
have=$(cd "$top" && find . -type f | sed 's|^\./||' | sort)
[ "$want" = "$have" ] || fail "the files are
$have
and should be
$want"

for f in $expected; do
  case $f in *.ttl|*.txt) continue ;; esac
  [ -f "$top/$f" ] || continue
  what=$(file -b "$top/$f")
  case $what in "$kind"*"$machine"*) ;; *) fail "$f is no $kind for $machine: $what" ;; esac
  echo "$f: $what"
  if [ -n "$windows" ]; then
    for dll in $("$objdump" -p "$top/$f" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
      case $(echo "$dll" | tr 'A-Z' 'a-z') in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|comdlg32.dll|msvcrt.dll|ws2_32.dll|winmm.dll) ;;
        *) fail "$f imports $dll, which Windows does not have" ;;
      esac
    done
  fi
done
if [ -n "$windows" ] && [ -f "$top/readme.txt" ]; then
  lines=$(wc -l < "$top/readme.txt")
  crlf=$(grep -c "$(printf '\r')\$" "$top/readme.txt")
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "readme.txt: $crlf of $lines lines end in CR LF"
fi
[ $failures -eq 0 ] && echo "package_test: $name as a user unpacks it"
[ $failures -eq 0 ]
