#!/bin/sh
# The main job: installs what is missing, builds the Windows deliverables and the zip, and
# runs the effects over a sample sound with plughost under Wine; the plug-ins for Linux, for
# Windows x86_64 and for Linux on 64-bit ARM, with their packages.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if [ "${1:-}" != "--built" ]; then
  scripts/deps.sh main
  cmake --preset win32
  cmake --build build/win32
  (cd build/win32 && cpack -G ZIP >/dev/null)
  # The LV2 and VST3 plug-ins for Linux, natively, and their package.
  cmake --preset native
  cmake --build build/native --target plugins_package
  # The plug-ins for Windows x86_64 (VST3, CLAP) and Linux on 64-bit ARM (LV2, VST3, CLAP),
  # cross-built with their packages; their presets come from the native build's makesettings.
  cmake --build build/native --target makesettings
  cmake --preset win64
  cmake --build build/win64 --target plugins_package
  cmake --preset arm64
  cmake --build build/arm64 --target plugins_package
fi

# The rest runs under Wine, in the build's own prefix, which scripts/winejob.sh starts and ends
# around it.
export WINEPREFIX="$top/build/win32/wineprefix"
[ -n "${WINEJOB:-}" ] || exec scripts/winejob.sh scripts/main.sh --built
run=build/run
rm -rf "$run"
mkdir -p "$run"
cp build/win32/dist/* "$run"/
# Until a settings file has been read the echo is silent and the equalizer outputs 0.0;
# these starter files make each effect audible at once.
cp echo/starter/velmora.ini "$run"/
[ -f equalizer/starter/velbrin.ini ] && cp equalizer/starter/velbrin.ini "$run"/

# A few plucked notes, then room for the echoes.
sox -n -r 44100 -c 2 -b 16 "$run/sample.wav" \
  synth 0.3 pluck C4 synth 0.3 pluck E4 : synth 0.3 pluck G4 : synth 0.3 pluck C5 : \
  synth 2.5 pluck E5 fade 0 2.5 2.2 gain -3
cd "$run"
wine plughost.exe velmora.dll sample.wav sample-velmora.wav
[ -f velbrin.dll ] && wine plughost.exe velbrin.dll sample.wav sample-velbrin.wav
# Pictures of what the starter settings do (the README's, in docs/, come from the target
# plot_pictures: the job leaves tracked files alone).
wine plughost.exe plot velmora.dll velmora.svg
[ -f velbrin.dll ] && wine plughost.exe plot velbrin.dll velbrin.svg
echo "wrote $run/sample-velmora.wav$( [ -f velbrin.dll ] && echo " and $run/sample-velbrin.wav")"
echo "pictures: $run/velmora.svg$( [ -f velbrin.dll ] && echo " and $run/velbrin.svg")"
echo "package: $(cd "$top" && ls build/win32/velplugins-*.zip)"
echo "Linux plug-ins: $(cd "$top" && ls build/native/velplugins-*-linux-x86_64.tar.gz)"
echo "Windows x86_64 plug-ins: $(cd "$top" && ls build/win64/velplugins-*-win64.zip)"
echo "Linux aarch64 plug-ins: $(cd "$top" && ls build/arm64/velplugins-*-linux-aarch64.tar.gz)"
