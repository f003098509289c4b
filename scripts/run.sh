#!/usr/bin/env bash
# Builds the programs and starts them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF
cmake --build build/run -j "$(nproc)"
./build/run/carvel/app/carvel &
wait
