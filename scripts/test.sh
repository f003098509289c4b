#!/usr/bin/env bash
# Builds everything from scratch and runs every test:
#  1. the whole project (GUI included) with warnings as errors, and its tests
#     (Qt tests on the offscreen platform);
#  2. the GUI-free cores under AddressSanitizer + UndefinedBehaviorSanitizer with
#     clang, including the fuzz targets over their regression corpora and a short
#     bounded fuzzing run of each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWARNINGS_AS_ERRORS=ON -DBUILD_BENCHMARKS=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBUILD_GUI=OFF -DENABLE_SANITIZERS=ON -DBUILD_FUZZERS=ON -DWARNINGS_AS_ERRORS=ON
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
