#!/usr/bin/env bash
# Builds everything from scratch and runs every test:
#  0. the layering check: no subsystem includes one above it, no Qt outside the views;
#  1. the whole project (GUI included) with debug information and warnings as errors,
#     and its tests (Qt tests on the offscreen platform);
#  2. the same as an optimised Release build with warnings as errors, and its tests;
#  3. the Debian packages of both programs, checked with lintian, desktop-file-validate
#     and appstreamcli, installed into a scratch root and run from there;
#  4. the GUI-free cores under AddressSanitizer + UndefinedBehaviorSanitizer with
#     clang, including the fuzz targets over their regression corpora and a short
#     bounded fuzzing run of each;
#  5. the cores, carvel-cli and rinkwright-cli cross-built for 64-bit Windows with
#     MinGW-w64, their tests run under wine64, their import tables checked, the Windows
#     zip built, unpacked and run, and carvel-cli.exe's extraction of Wine's shell32.dll
#     compared byte for byte with the Linux build's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

bash scripts/check-layers.sh

rm -rf build/test build/release build/package build/sanitize build/windows build/windows-linux

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWARNINGS_AS_ERRORS=ON -DBUILD_BENCHMARKS=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

bash scripts/package.sh
bash scripts/check-packages.sh

CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBUILD_GUI=OFF -DENABLE_SANITIZERS=ON -DBUILD_FUZZERS=ON -DWARNINGS_AS_ERRORS=ON
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

bash scripts/test-windows.sh build/windows "$PWD/build/test/carvel/tools/carvel-cli"
