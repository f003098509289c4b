#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan, optimised: -O2 with the sanitizers is the
# usual campaign build and runs several times faster than -O0) and runs one of them for a
# while, or until RUNS executions.
#   bash scripts/fuzz.sh TARGET [SECONDS] [RUNS]
# TARGET: fuzz_ico, fuzz_bmp, fuzz_bmp_decode, fuzz_module, fuzz_files, fuzz_dialog, or one
# of Rinkwright's:
# fuzz_team_load, fuzz_team_names, fuzz_settings, fuzz_latest_games, fuzz_lines_block,
# fuzz_schedule, fuzz_rollover, fuzz_editing_path. New inputs go to build/fuzz/TARGET-corpus;
# a crash is written to build/fuzz/ as crash-*: keep it, with the fix, in the target's
# crashers folder (carvel/fuzz/crashers/<format> with its line in the crasher table test,
# or rinkwright/fuzz/<target>/crashers with the message its refusal gives), never among
# the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [RUNS]}
seconds=${2:-600}
runs=${3:--1}
# The tests stay configured: the dialog target is built on the dialog's test fixture. Only
# the target asked for is built.
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_GUI=OFF \
  -DBUILD_FUZZERS=ON -DENABLE_SANITIZERS=ON >/dev/null
cmake --build build/fuzz --target "$target"
binary=$(find build/fuzz -type f -name "$target" -perm -u+x | head -1)
case "$target" in
  fuzz_ico) seeds=(carvel/fuzz/corpus/ico) ;;
  fuzz_bmp) seeds=(carvel/fuzz/corpus/bmp) ;;
  fuzz_bmp_decode) seeds=(carvel/fuzz/corpus/bmp_decode) ;;
  fuzz_module) seeds=(carvel/fuzz/corpus/module) ;;
  fuzz_files) seeds=(carvel/fuzz/corpus/ico carvel/fuzz/corpus/bmp) ;;
  fuzz_dialog) seeds=(carvel/fuzz/corpus/dialog) ;;
  fuzz_team_load | fuzz_team_names | fuzz_settings | fuzz_latest_games | fuzz_lines_block | \
    fuzz_schedule | fuzz_rollover | fuzz_editing_path)
    seeds=("rinkwright/fuzz/${target#fuzz_}/corpus") ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
mkdir -p "build/fuzz/$target-corpus"
cd build/fuzz
"../../$binary" -max_total_time="$seconds" -runs="$runs" -rss_limit_mb=2048 \
  -print_final_stats=1 \
  "$target-corpus" "${seeds[@]/#/../../}"
