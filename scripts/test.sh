#!/bin/sh
# The test job: installs what the tests need, builds the native core and the Windows side with
# warnings as errors, and runs every test (native, sanitizers, fuzzing, and the DLLs under Wine).
# Each test keeps to files, folders, Wine prefixes and X screens of its own, so CTest runs them
# side by side: as many at once as there are cores.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh test
jobs=$(nproc)
dawjobs=$(( jobs < 8 ? jobs : 8 ))

cmake --preset native -DWERROR=ON
cmake --build build/native
# clang-tidy over the files the latest commit touched (scripts/tidy.sh; TIDY_BASE for another
# base, e.g. the branch a change starts from).
scripts/tidy.sh "${TIDY_BASE:-HEAD~1}"
# The DAW runs (label "daw", about ten seconds each, each an Ardour of its own) come after the
# others, at most eight at a time.
(cd build/native && ctest --output-on-failure --timeout 600 -j "$jobs" -LE daw)
(cd build/native && ctest --output-on-failure --timeout 600 -j "$dawjobs" -L daw)

cmake --preset win32 -DWERROR=ON
cmake --build build/win32
# The tests start and end the build's Wine server themselves (tests/support/wineserver.sh);
# winejob.sh ends whatever Wine processes of that prefix are left if the run is cut short.
WINEPREFIX="$top/build/win32/wineprefix" scripts/winejob.sh \
  sh -c 'cd build/win32 && ctest --output-on-failure --timeout 600 -j "$1" -LE daw &&
    ctest --output-on-failure --timeout 600 -j "$2" -L daw' sh "$jobs" "$dawjobs"

# The cross builds (Windows x86_64 under 64-bit Wine in a prefix of the build's own, Linux
# aarch64 under user-mode qemu): their plug-ins in our hosts built for them against the native
# ones, and their packages.
for cross in win64 arm64; do
  cmake --preset "$cross" -DWERROR=ON
  cmake --build "build/$cross"
done
WINEPREFIX="$top/build/win64/wineprefix" scripts/winejob.sh \
  sh -c 'cd build/win64 && ctest --output-on-failure --timeout 600 -j "$1"' sh "$jobs"
(cd build/arm64 && ctest --output-on-failure --timeout 600 -j "$jobs")
