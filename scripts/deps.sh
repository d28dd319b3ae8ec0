#!/bin/sh
# Installs the Debian packages that are missing for a job: "main" (build and run) or
# "test" (everything the tests need too). Uses sudo when not run as root.
set -eu

main="cmake ninja-build g++-mingw-w64-i686 wine wine32:i386 sox"
# The LV2 and VST3 plug-ins for Linux: DPF's sources, and the native build they are part of
# (clang with its sanitizer runtime, for makesettings, which writes their presets, and
# GoogleTest, which its configure step looks for).
main="$main dpf-source"
main="$main clang-14"
main="$main libclang-rt-14-dev"
main="$main libgtest-dev"
# The plug-ins for Windows x86_64 and for Linux on 64-bit ARM, cross-built; 64-bit Wine runs
# the Windows ones in the tests.
main="$main g++-mingw-w64-x86-64-posix wine64 g++-aarch64-linux-gnu"
# The plug-ins' editors: DPF's UI layer draws with OpenGL in X11 windows.
main="$main libgl-dev libx11-dev libxext-dev libxrandr-dev libxcursor-dev"
test="$main clang-14 libclang-rt-14-dev libgtest-dev xvfb xauth libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386"
# The screen tests: real pointer and key input, pictures, window trees.
test="$test xdotool imagemagick x11-utils"
# The editors' screen tests also run under a window manager, with Wine's managed windows.
test="$test openbox"
# plughost plot's pictures are read back as XML, with their numbers.
test="$test python3"
# The plug-ins in a real DAW (the harness in shared/daw): Ardour, lv2info, and numpy for the
# harness's comparisons.
test="$test ardour"
test="$test lilv-utils"
# lv2_validate (from lv2-dev) runs sord_validate, which sordi ships.
test="$test sordi"
test="$test python3-numpy"
# The editors' tests: jalv.gtk3 hosts them, on a JACK server of each test's own (dummy driver).
test="$test jalv jackd2"
# lv2bench, the LV2 benchmark host, and its test's probe plug-in: lilv and the LV2 headers.
test="$test pkg-config"
test="$test liblilv-dev"
test="$test lv2-dev"
# The aarch64 builds run under user-mode emulation in the tests.
test="$test qemu-user-static"
# The test job runs clang-tidy (.clang-tidy) over the files a change touched.
test="$test clang-tidy-14"
case "${1:-main}" in
  main) wanted=$main ;;
  test) wanted=$test ;;
  *) echo "usage: $0 main|test" >&2; exit 2 ;;
esac

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=""
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  case "$status" in
    *" installed") ;;
    *) missing="$missing $pkg" ;;
  esac
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
# Wine's 32-bit half comes from the i386 architecture, which must be known to apt first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
as_root apt-get update -q
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
