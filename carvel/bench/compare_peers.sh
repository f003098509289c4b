#!/bin/sh
# Times carvel's module reader against the tools users know, on the same files in one
# run: listing the group icons and extracting every group as .ico.
#
#   compare_peers.sh CARVEL_DUMP [FILE...]
#
# CARVEL_DUMP is carvel-module-dump (build with -DBUILD_BENCHMARKS=ON); without FILEs a
# 2,000-group module is built and Wine's shell32.dll is used. Needs hyperfine, GNU time
# (/usr/bin/time), wrestool (icoutils), icolist/icoextract (icoextract) and 7zz (7zip).
#
# Peers and what they are asked to do:
#   list:    wrestool -l -t 14 FILE | icolist FILE | 7zz l FILE
#   extract: wrestool -x -t 14 -o DIR FILE          (every group as .ico)
#            icoextract FILE DIR/first.ico           (only the FIRST group: it has no --all)
#            7zz x -oDIR FILE -ir!*ICON*             (raw groups + one .ico per image)
set -eu

dump=${1:?usage: compare_peers.sh CARVEL_DUMP [FILE...]}
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ $# -eq 0 ]; then
    "$dump" build-sample 2000 "$work/groups-2000.dll"
    set -- "$work/groups-2000.dll" /usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll
fi

# Peak resident set size in KiB of one run of a command.
peak() {
    rm -rf "$work/x" && mkdir -p "$work/x"
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || true
    cat "$work/rss"
}

report() { # JSON of hyperfine, then "name rss" lines
    python3 - "$@" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
rss = dict(line.split() for line in open(sys.argv[2]))
base = runs[0]["mean"]
print(f"  {'tool':<12}{'mean ms':>10}{'± ms':>8}{'x carvel':>10}{'peak KiB':>10}")
for r in runs:
    print(f"  {r['command']:<12}{r['mean']*1e3:>10.2f}{r['stddev']*1e3:>8.2f}"
          f"{r['mean']/base:>10.1f}{rss[r['command']]:>10}")
PY
}

for f in "$@"; do
    echo "== $f ($(stat -c %s "$f") bytes)"
    echo "-- list"
    hyperfine -N -w 3 -m 20 --style none --export-json "$work/list.json" \
        -n carvel "$dump list $f" \
        -n wrestool "wrestool -l -t 14 $f" \
        -n icolist "icolist $f" \
        -n 7zz "7zz l $f" >/dev/null
    {
        echo "carvel $(peak "$dump" list "$f")"
        echo "wrestool $(peak wrestool -l -t 14 "$f")"
        echo "icolist $(peak icolist "$f")"
        echo "7zz $(peak 7zz l "$f")"
    } >"$work/list.rss"
    report "$work/list.json" "$work/list.rss"

    echo "-- extract"
    hyperfine -N -w 2 -m 10 --style none --export-json "$work/extract.json" \
        --prepare "sh -c 'rm -rf $work/x; mkdir -p $work/x'" \
        -n carvel "$dump extract $f --all -o $work/x" \
        -n wrestool "wrestool -x -t 14 -o $work/x $f" \
        -n icoextract "icoextract $f $work/first.ico" \
        -n 7zz "7zz x -y -o$work/x $f -ir!*ICON*" >/dev/null
    {
        echo "carvel $(peak "$dump" extract "$f" --all -o "$work/x")"
        echo "wrestool $(peak wrestool -x -t 14 -o "$work/x" "$f")"
        echo "icoextract $(peak icoextract "$f" "$work/first.ico")"
        echo "7zz $(peak 7zz x -y -o"$work/x" "$f" '-ir!*ICON*')"
    } >"$work/extract.rss"
    report "$work/extract.json" "$work/extract.rss"
done
