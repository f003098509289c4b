#!/usr/bin/env bash
# A second carvel leaves at once and silently while the first runs; once the first is
# killed (no clean-up, as in a crash) the next start gets the lock again.
set -uo pipefail
carvel="$1"
runtime="$(mktemp -d)"
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
lock="$runtime/carvel.lock"
cleanup() { kill -9 "${first:-}" "${third:-}" 2>/dev/null; rm -rf "$runtime"; }
trap cleanup EXIT

# Waits until some process holds the lock (bounded: gives up after ~20 s). It looks in
# /proc/locks rather than trying the lock itself: a probe that took the lock for an
# instant would make a carvel starting at that instant leave as a second instance.
held() {
    for _ in $(seq 200); do
        if [ -e "$lock" ] && grep -q ":$(stat -c %i "$lock") " /proc/locks; then return 0; fi
        sleep 0.1
    done
    return 1
}

"$carvel" >/dev/null 2>&1 &
first=$!
held || { echo "the first instance never took the lock"; exit 1; }

output="$(timeout 20 "$carvel" 2>&1)"
status=$?
[ "$status" -eq 0 ] || { echo "second instance exited with $status"; exit 1; }
[ -z "$output" ] || { echo "second instance said: $output"; exit 1; }
kill -0 "$first" || { echo "the first instance is gone"; exit 1; }

kill -9 "$first"; wait "$first" 2>/dev/null
flock -n "$lock" true || { echo "the lock outlived its holder"; exit 1; }
"$carvel" >/dev/null 2>&1 &
third=$!
held || { echo "a start after the crash did not take the lock"; exit 1; }
kill -0 "$third" || { echo "the start after the crash did not keep running"; exit 1; }
echo ok
