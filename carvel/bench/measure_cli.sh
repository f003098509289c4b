#!/bin/bash
# Measures carvel-cli side by side with the tools users know, on the same files in one
# run: wall time (hyperfine), peak resident memory (GNU time), bytes read and system
# calls (strace). Each extraction goes into a new, empty folder.
#
#   measure_cli.sh CARVEL_CLI CARVEL_MODULE_DUMP [FILE...]
#
# With CARVEL_BASELINE set to another carvel-cli (an earlier build), it runs beside
# the first as "before", so that the two are compared in the same run.
#
# Without FILEs the modules are built here with carvel-module-dump (1, 1,000, 2,000, 4,000,
# 8,000, 16,000 and 32,000 numbered and named groups, or the counts CARVEL_GROUPS lists;
# 2,000 groups of about 150 KB each), an .ico of 200 images of 192x192 (bitmaps, 30 MB)
# and one of 115 PNG images of 256x256 (30 MB) are written, and
# Wine's shell32.dll is used (CARVEL_SHELL32 names another copy). The module of one group
# shows what each tool costs before the groups do: starting, reading the headers, ending.
# A missing input or tool stops the run with an error. The output is a markdown table per
# file and action; times are medians of hyperfine runs after a warm-up. With
# CARVEL_BASELINE, each listing's output is also compared byte for byte with the
# baseline's.
#
# Each module's listing is also held against the floor, carvel-list-floor (beside
# CARVEL_MODULE_DUMP, or CARVEL_FLOOR): a static C program that only maps the module,
# walks its icon groups to every directory and image header a listing needs, and writes
# as many bytes as carvel-cli's listing. "÷ floor" and "÷ carvel" are a tool's time over
# the floor's and carvel-cli's, the median of the ratios of the rounds (each round runs
# every tool, so each ratio is of runs taken side by side). A summary table of the
# listings closes the run.
#
# A peer that runs longer than CARVEL_PEER_LIMIT seconds (60 by default) once is
# stopped and reported as stopped, without the other measurements. CARVEL_ACTIONS
# names the actions measured ("list extract" by default; "list" for listings only).
#
# Peers and what they are asked to do:
#   module list:    wrestool -l -t 14 FILE | 7zz l FILE
#   module extract: wrestool -x -t 14 -o DIR FILE | 7zz x -oDIR FILE -ir!*ICON*
#   .ico list:      icotool -l FILE
#   .ico extract:   icotool -x -o DIR FILE (PNGs; carvel-cli gets --png)
set -euo pipefail

cli=${1:?usage: measure_cli.sh CARVEL_CLI CARVEL_MODULE_DUMP [FILE...]}
dump=${2:?usage: measure_cli.sh CARVEL_CLI CARVEL_MODULE_DUMP [FILE...]}
shift 2
floor=${CARVEL_FLOOR:-$(dirname "$dump")/carvel-list-floor}
for tool in hyperfine strace /usr/bin/time timeout wrestool 7zz icotool python3 "$cli" "$dump" \
    "$floor"; do
    command -v "$tool" >/dev/null || { echo "measure_cli.sh: $tool is missing" >&2; exit 1; }
done
limit=${CARVEL_PEER_LIMIT:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ $# -eq 0 ]; then
    shell32=${CARVEL_SHELL32:-/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll}
    [ -f "$shell32" ] || { echo "measure_cli.sh: no shell32.dll at $shell32" >&2; exit 1; }
    set -- "$shell32"
    for n in ${CARVEL_GROUPS:-1 1000 2000 4000 8000 16000 32000}; do
        "$dump" build-sample $n "$work/num-$n.dll" small
        "$dump" build-sample $n "$work/named-$n.dll" named
        set -- "$@" "$work/num-$n.dll" "$work/named-$n.dll"
    done
    "$dump" build-sample 2000 "$work/large-2000.dll" large
    python3 - "$work/images-200.ico" <<'PY'
import struct, sys
w = 192; n = 200
block = struct.pack('<IiiHHIIiiII', 40, w, 2 * w, 1, 32, 0, 0, 0, 0, 0, 0)
block += bytes([0x40, 0x80, 0xC0, 0xFF]) * (w * w) + bytes(((w + 31) // 32) * 4 * w)
out = struct.pack('<HHH', 0, 1, n)
at = 6 + 16 * n
for i in range(n):
    out += struct.pack('<BBBBHHII', w, w, 0, 0, 1, 32, len(block), at + i * len(block))
open(sys.argv[1], 'wb').write(out + block * n)
PY
    # 30 MB of PNG images in an .ico: 115 of 256 x 256 noise, which no encoder shrinks.
    python3 - "$work/pngs-115.ico" <<'PY'
import random, struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
noise = random.Random(7)
n = 115
pngs = []
for i in range(n):
    rows = b''.join(b'\0' + noise.randbytes(256 * 4) for _ in range(256))
    pngs.append(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 256, 256, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(rows, 1)) + chunk(b'IEND', b''))
out = struct.pack('<HHH', 0, 1, n)
at = 6 + 16 * n
for p in pngs:
    out += struct.pack('<BBBBHHII', 0, 0, 0, 0, 1, 32, len(p), at)
    at += len(p)
open(sys.argv[1], 'wb').write(out + b''.join(pngs))
PY
    set -- "$@" "$work/large-2000.dll" "$work/images-200.ico" "$work/pngs-115.ico"
    # The files just written are on their way to the disk: a tool that read them then
    # would pay for that.
    sync
fi
for f in "$@"; do
    [ -f "$f" ] || { echo "measure_cli.sh: no such file $f" >&2; exit 1; }
done

# "name<TAB>command" lines of one file and action.
commands() { # FILE ACTION
    local f=$1 x=$work/x
    case "$f:$2" in
    *.ico:list)
        printf 'carvel\t%s list %s\n' "$cli" "$f"
        [ -z "${CARVEL_BASELINE:-}" ] || printf 'before\t%s list %s\n' "$CARVEL_BASELINE" "$f"
        printf 'icotool\ticotool -l %s\n' "$f" ;;
    *.ico:extract)
        printf 'carvel\t%s extract %s --all --png -o %s\n' "$cli" "$f" "$x"
        [ -z "${CARVEL_BASELINE:-}" ] ||
            printf 'before\t%s extract %s --all --png -o %s\n' "$CARVEL_BASELINE" "$f" "$x"
        printf 'icotool\ticotool -x -o %s %s\n' "$x" "$f" ;;
    *:list)
        printf 'floor\t%s %s %s\n' "$floor" "$f" "$listed"
        printf 'carvel\t%s list %s\n' "$cli" "$f"
        [ -z "${CARVEL_BASELINE:-}" ] || printf 'before\t%s list %s\n' "$CARVEL_BASELINE" "$f"
        printf 'wrestool\twrestool -l -t 14 %s\n' "$f"
        printf '7zz\t7zz l %s\n' "$f" ;;
    *:extract)
        printf 'carvel\t%s extract %s --all -o %s\n' "$cli" "$f" "$x"
        [ -z "${CARVEL_BASELINE:-}" ] ||
            printf 'before\t%s extract %s --all -o %s\n' "$CARVEL_BASELINE" "$f" "$x"
        printf 'wrestool\twrestool -x -t 14 -o %s %s\n' "$x" "$f"
        printf '7zz\t7zz x -y -o%s %s -ir!*ICON*\n' "$x" "$f" ;;
    esac
}

fresh() { rm -rf "$work/x" && mkdir "$work/x"; }

: >"$work/summary"
for f in "$@"; do
    echo
    echo "### $(basename "$f") ($(stat -c %s "$f") bytes)"
    listed=$("$cli" list "$f" 2>/dev/null | wc -c)
    if [ -n "${CARVEL_BASELINE:-}" ]; then
        "$cli" list "$f" >"$work/after.txt" 2>&1 || true
        "$CARVEL_BASELINE" list "$f" >"$work/before.txt" 2>&1 || true
        if cmp -s "$work/after.txt" "$work/before.txt"; then
            echo "list output identical to the baseline's ($(wc -l <"$work/after.txt") lines)"
        else
            echo "list output DIFFERS from the baseline's"
        fi
    fi
    for action in ${CARVEL_ACTIONS:-list extract}; do
        args=()
        : >"$work/extra"
        while IFS=$'\t' read -r name cmd; do
            fresh
            # A tool that takes longer than the limit once (wrestool's extraction grows
            # with the square of the groups) is stopped and reported as such.
            status=0
            wait_for=$limit
            case $name in carvel | before) wait_for=0 ;; esac # 0: no limit
            timeout "$wait_for" /usr/bin/time -f %M -o "$work/rss" sh -c "$cmd" >/dev/null 2>&1 ||
                status=$?
            if [ "$status" -eq 124 ]; then
                printf '%s\tTIMEOUT\n' "$name" >>"$work/extra"
                continue
            fi
            args+=(-n "$name" "$cmd")
            fresh
            strace -f -c -o "$work/calls" sh -c "exec $cmd" >/dev/null 2>&1 || true
            calls=$(awk '$NF=="total"{print $4}' "$work/calls")
            fresh
            strace -f -e trace=read,pread64,preadv,readv,mmap -o "$work/reads" sh -c "exec $cmd" \
                >/dev/null 2>&1 || true
            bytes=$(grep -v 'mmap(' "$work/reads" | sed -nE 's/.*= ([0-9]+)$/\1/p' |
                awk '{s+=$1} END{printf "%.0f\n", s}')
            # Files mapped for reading (not the program's libraries, which the loader
            # maps with other flags): their pages are read by touching them, which no
            # read call counts.
            mapped=$(sed -nE 's/.*mmap\(NULL, ([0-9]+), PROT_READ, MAP_PRIVATE, [0-9]+, .*/\1/p' \
                "$work/reads" | awk '{s+=$1} END{printf "%.0f\n", s}')
            printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$(cat "$work/rss")" "$calls" "$bytes" "$mapped" \
                >>"$work/extra"
        done < <(commands "$f" $action)
        # A listing takes milliseconds, and this machine has slow spells of seconds to
        # minutes: a tool whose runs all fell in one would look slower than it is. Its
        # 40 runs are taken in 8 rounds of 5, every tool in each round and the order
        # turned by one from round to round, so a slow spell falls on all of them alike.
        rounds=1
        per=(-m 5 -M 10)
        [ "$action" = list ] && { rounds=8; per=(-r 5); }
        rm -f "$work"/t-*.json
        tools=$((${#args[@]} / 3))
        for ((round = 0; round < rounds; round++)); do
            turned=()
            for ((i = 0; i < tools; i++)); do
                k=$(((round + i) % tools * 3))
                turned+=("${args[@]:k:3}")
            done
            hyperfine -N -w 1 "${per[@]}" --style none --export-json "$work/t-$round.json" \
                --prepare "sh -c 'rm -rf $work/x; mkdir $work/x'" "${turned[@]}" >/dev/null 2>&1
        done
        python3 - "$work/extra" "$action" "$limit" "$work/summary" "$(basename "$f")" \
            "$work"/t-*.json <<'PY'
import json, statistics, sys
times = {}
rounds = []
for path in sys.argv[6:]:
    medians = {}
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).extend(r["times"])
        medians[r["command"]] = statistics.median(r["times"])
    rounds.append(medians)
runs = {name: {"median": statistics.median(t), "mean": statistics.mean(t),
               "stddev": statistics.stdev(t) if len(t) > 1 else 0.0}
        for name, t in times.items()}
rows = [l.split('\t') for l in open(sys.argv[1]).read().splitlines()]
base = runs["carvel"]["median"]
def paired(name, over):
    # The median of the rounds' ratios: each round ran both, side by side.
    ratios = [m[name] / m[over] for m in rounds if name in m and over in m]
    return statistics.median(ratios) if ratios else None
has_floor = "floor" in runs
print()
print(f"{sys.argv[2]}:")
print()
print("| tool | median ms | mean ± σ ms | ÷ carvel | ÷ floor | peak KiB | syscalls | bytes read | bytes mapped |")
print("|---|--:|--:|--:|--:|--:|--:|--:|--:|")
for row in rows:
    name = row[0]
    if row[1] == "TIMEOUT":
        print(f"| {name} | stopped after {sys.argv[3]} s | | > {float(sys.argv[3]) / base:.0f} | | | | | |")
        continue
    rss, calls, read, mapped = row[1:]
    r = runs[name]
    floor = f"{paired(name, 'floor'):.2f}" if has_floor else ""
    print(f"| {name} | {r['median']*1e3:.2f} | {r['mean']*1e3:.2f} ± {r['stddev']*1e3:.2f}"
          f" | {paired(name, 'carvel'):.2f} | {floor} | {rss} | {calls} | {int(read):,} | {int(mapped):,} |")
if sys.argv[2] == "list":
    # file, then each tool's median ms and its paired ratio to the floor and to carvel.
    cells = [sys.argv[5]]
    for name in ("floor", "carvel", "before", "wrestool", "7zz", "icotool"):
        if name in runs:
            over_floor = f"{paired(name, 'floor'):.2f}" if has_floor else ""
            cells.append(f"{name}={runs[name]['median']*1e3:.2f}/{over_floor}/"
                         f"{paired(name, 'carvel'):.2f}")
    open(sys.argv[4], "a").write("\t".join(cells) + "\n")
PY
    done
done

# The listings side by side: each tool's median, its paired ratio to the floor, and the
# paired ratio of the peers to carvel-cli.
[ ! -s "$work/summary" ] || python3 - "$work/summary" <<'PY'
import sys
print()
print("## Listings: summary")
print()
print("| file | floor ms | carvel ms | carvel ÷ floor | before ÷ floor | wrestool ÷ carvel | 7zz ÷ carvel | icotool ÷ carvel |")
print("|---|--:|--:|--:|--:|--:|--:|--:|")
for line in open(sys.argv[1]).read().splitlines():
    cells = line.split("\t")
    tools = {}
    for cell in cells[1:]:
        name, values = cell.split("=")
        tools[name] = values.split("/")
    get = lambda name, i: tools[name][i] if name in tools else ""
    print(f"| {cells[0]} | {get('floor', 0)} | {get('carvel', 0)} | {get('carvel', 1)} | "
          f"{get('before', 1)} | {get('wrestool', 2)} | {get('7zz', 2)} | {get('icotool', 2)} |")
PY
