#!/usr/bin/env bash
# Builds both programs and starts them: carvel, and rinkwright on a demo league that
# rinkwright-cli generates into build/run/demo-league (with a default set beside it).
# Without a display, both run under xvfb-run (nothing to see, but they start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF
cmake --build build/run -j "$(nproc)"

league=build/run/demo-league
if [ ! -f "$league/DEMO1key.db" ]; then
  ./build/run/rinkwright/tools/rinkwright-cli new-league "$league" --prefix DEMO1 --seed 1 \
    --games-played 30 --default-set build/run/demo-default-set
fi

launch() {
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi
}
launch ./build/run/carvel/app/carvel &
launch ./build/run/rinkwright/app/rinkwright "$league/DEMO1key.db" &
wait
