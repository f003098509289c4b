#!/bin/bash
# Extracting into a folder that already holds the files, against extracting into a new
# one, in paired runs: each round runs a fresh extraction and the same extraction again
# over a folder, once over the files it wrote (identical) and once over files of the
# same names holding other bytes (different); the ratio of each to the round's fresh run
# is taken, and the table gives the medians of those ratios and of the times.
#
#   measure_extract_again.sh CARVEL_CLI CARVEL_MODULE_DUMP [FILE...]
#
# Without FILEs: Wine's shell32.dll (CARVEL_SHELL32 names another copy) and the
# 8,000-group module measure_cli.sh builds. CARVEL_ROUNDS sets the rounds (21). With
# CARVEL_BASELINE set to another carvel-cli, it runs in the same rounds as "before".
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

python3 - "$cli" "${CARVEL_BASELINE:-}" "$work" "${CARVEL_ROUNDS:-21}" "$@" <<'PY'
import os, shutil, statistics, subprocess, sys, time

cli, baseline, work, rounds, files = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:]
tools = [("carvel", cli)] + ([("before", baseline)] if baseline else [])

def run(program, source, folder):
    # What earlier runs and the preparation left to be written to the disk is written
    # first, so that no timed run pays for another's writes.
    os.sync()
    start = time.perf_counter()
    subprocess.run([program, "extract", source, "--all", "-o", folder], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def other_bytes(folder):
    # The same names, other contents: every file with its first byte changed.
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "r+b") as f:
            first = f.read(1)
            f.seek(0)
            f.write(bytes([first[0] ^ 0xFF]) if first else b"\0")

print("| file | tool | files | fresh ms | again, identical ms | ÷ fresh | again, different ms | ÷ fresh |")
print("|---|---|--:|--:|--:|--:|--:|--:|")
for source in files:
    kept = os.path.join(work, "kept")
    changed = os.path.join(work, "changed")
    fresh = os.path.join(work, "fresh")
    shutil.rmtree(kept, ignore_errors=True)
    run(cli, source, kept)  # the folder the runs extract again into; a warm-up as well
    count = len(os.listdir(kept))
    t = {(name, kind): [] for name, _ in tools for kind in ("fresh", "same", "differ")}
    for r in range(rounds):
        # Every run of the round, the order turned by one each round.
        runs = [(name, program, kind) for name, program in tools
                for kind in ("fresh", "same", "differ")]
        runs = runs[r % len(runs):] + runs[:r % len(runs)]
        for name, program, kind in runs:
            if kind == "fresh":
                shutil.rmtree(fresh, ignore_errors=True)
                t[name, kind].append(run(program, source, fresh))
            elif kind == "same":
                t[name, kind].append(run(program, source, kept))
            else:
                shutil.rmtree(changed, ignore_errors=True)
                shutil.copytree(kept, changed)
                other_bytes(changed)
                t[name, kind].append(run(program, source, changed))
    m = statistics.median
    for name, _ in tools:
        f, same, differ = t[name, "fresh"], t[name, "same"], t[name, "differ"]
        # The pairs: each run over a full folder against the fresh run of its round.
        same_r = m(a / b for a, b in zip(same, f))
        differ_r = m(a / b for a, b in zip(differ, f))
        print(f"| {os.path.basename(source)} | {name} | {count} | {m(f)*1e3:.1f} | "
              f"{m(same)*1e3:.1f} | {same_r:.2f} | {m(differ)*1e3:.1f} | {differ_r:.2f} |")
PY
