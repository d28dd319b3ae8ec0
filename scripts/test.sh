#!/bin/sh
# The test job: installs what the tests need, builds the native core and the Windows side,
# and runs every test (native, sanitizers, fuzzing, and the DLLs under Wine).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/deps.sh test

CXX=clang++-14 cmake -S . -B build/native -G Ninja
cmake --build build/native
# The DAW runs (label "daw", about ten seconds each) side by side, after the others.
(cd build/native && ctest --output-on-failure --timeout 600 -LE daw)
(cd build/native && ctest --output-on-failure --timeout 600 -L daw -j 8)

cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DNATIVE_DIR="$top/build/native"
cmake --build build/win32
scripts/winejob.sh sh -c 'cd build/win32 && ctest --output-on-failure --timeout 600 -LE daw &&
  ctest --output-on-failure --timeout 600 -L daw -j 8'
