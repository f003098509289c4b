#!/bin/bash
# Extracting into a folder that already holds the files, against extracting into a new
# one, in paired runs: each round runs a fresh extraction and then the same extraction
# again over the folder, once over the files it wrote (identical) and once over files of
# the same names holding other bytes (different); the ratio of each pair is taken, and
# the table gives the medians of the pairs' ratios and of the times.
#
#   measure_extract_again.sh CARVEL_CLI CARVEL_MODULE_DUMP [FILE...]
#
# Without FILEs: Wine's shell32.dll (CARVEL_SHELL32 names another copy) and the
# 8,000-group module measure_cli.sh builds. CARVEL_ROUNDS sets the rounds (21).
set -euo pipefail

cli=${1:?usage: measure_extract_again.sh CARVEL_CLI CARVEL_MODULE_DUMP [FILE...]}
dump=${2:?usage: measure_extract_again.sh CARVEL_CLI CARVEL_MODULE_DUMP [FILE...]}
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -eq 0 ]; then
    shell32=${CARVEL_SHELL32:-/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll}
    [ -f "$shell32" ] || { echo "measure_extract_again.sh: no shell32.dll at $shell32" >&2; exit 1; }
    "$dump" build-sample 8000 "$work/num-8000.dll" small
    set -- "$shell32" "$work/num-8000.dll"
fi

python3 - "$cli" "$work" "${CARVEL_ROUNDS:-21}" "$@" <<'PY'
import os, shutil, statistics, subprocess, sys, time

cli, work, rounds, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def run(source, folder):
    start = time.perf_counter()
    subprocess.run([cli, "extract", source, "--all", "-o", folder], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def other_bytes(folder):
    # The same names, other contents: every file rewritten with one byte changed.
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        with open(path, "r+b") as f:
            first = f.read(1)
            f.seek(0)
            f.write(bytes([first[0] ^ 0xFF]) if first else b"\0")

print("| file | files | fresh ms | again, identical ms | ÷ fresh | again, different ms | ÷ fresh |")
print("|---|--:|--:|--:|--:|--:|--:|")
for source in files:
    fresh, same, differ, same_r, differ_r = [], [], [], [], []
    kept = os.path.join(work, "kept")
    shutil.rmtree(kept, ignore_errors=True)
    run(source, kept)  # the folder the runs extract again into; a warm-up as well
    count = len(os.listdir(kept))
    changed = os.path.join(work, "changed")
    for r in range(rounds):
        shutil.rmtree(os.path.join(work, "fresh"), ignore_errors=True)
        shutil.rmtree(changed, ignore_errors=True)
        shutil.copytree(kept, changed)
        other_bytes(changed)
        os.sync()  # what the preparation wrote is not left for a timed run to flush
        # The order inside a round turns, so that neither side always runs first.
        order = [("fresh", os.path.join(work, "fresh")), ("same", kept), ("differ", changed)]
        order = order[r % 3:] + order[:r % 3]
        t = {name: run(source, folder) for name, folder in order}
        fresh.append(t["fresh"]); same.append(t["same"]); differ.append(t["differ"])
        same_r.append(t["same"] / t["fresh"]); differ_r.append(t["differ"] / t["fresh"])
    m = statistics.median
    print(f"| {os.path.basename(source)} | {count} | {m(fresh)*1e3:.1f} | {m(same)*1e3:.1f} | "
          f"{m(same_r):.2f} | {m(differ)*1e3:.1f} | {m(differ_r):.2f} |")
PY
