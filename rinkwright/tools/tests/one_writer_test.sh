#!/usr/bin/env bash
# One writer per set, as two users meet it: while another program holds the set (here
# flock(1) on the key file, the lock rinkwright takes), an edit is refused with a message and
# writes nothing; once it is free, the same edit lands. Then two edits started together:
# each either lands or is refused, and none is lost silently.
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" new-league "$work/set" --prefix LOCKS --seed 9 >/dev/null
key=$work/set/LOCKSkey.db
snapshot() { (cd "$work/set" && cat LOCKS*.db | md5sum); }

before=$(snapshot)
flock "$key" sleep 5 &
holder=$!
sleep 0.5
if "$cli" set "$key" --team 1 --line 1 weight=201 2>"$work/err"; then
  echo "an edit while the set was held elsewhere was not refused" >&2
  exit 1
fi
grep -q "in use" "$work/err" || { echo "no 'in use' message: $(cat "$work/err")" >&2; exit 1; }
# Every command that writes takes the same lock.
for command in "relegate $key --team 1 --line 4" "trade $key --team 1 --partner 2 --out 3" \
  "sort $key --team 1" "roster-moves $key --team 1 --seed 3"; do
  if "$cli" $command 2>"$work/err"; then
    echo "rinkwright-cli $command ran while the set was held elsewhere" >&2
    exit 1
  fi
  grep -q "in use" "$work/err" || { echo "$command: no 'in use' message: $(cat "$work/err")" >&2; exit 1; }
done
[ "$(snapshot)" = "$before" ] || { echo "a refused command wrote to the set" >&2; exit 1; }
wait $holder
"$cli" set "$key" --team 1 --line 1 weight=201 2>/dev/null
"$cli" dump "$key" --team 1 | grep -q '"row":1,.*"fields":\[[0-9-]*,[0-9-]*,[0-9-]*,[0-9-]*,[0-9-]*,201,' ||
  { echo "the edit after the lock was released did not land" >&2; exit 1; }

# Twenty pairs of edits at once, each pair to a different line: every edit that exits 0
# is in the set afterwards, every other one said why.
for i in $(seq 1 20); do
  w1=$((150 + i)) w2=$((200 + i))
  set +e
  "$cli" set "$key" --team 2 --line 1 weight=$w1 2>"$work/e1" & p1=$!
  "$cli" set "$key" --team 2 --line 2 weight=$w2 2>"$work/e2" & p2=$!
  wait $p1; r1=$?
  wait $p2; r2=$?
  set -e
  json=$("$cli" dump "$key" --team 2)
  for pair in "1 $w1 $r1 e1" "2 $w2 $r2 e2"; do
    set -- $pair
    if [ "$3" -eq 0 ]; then
      echo "$json" | grep -q "\"row\":$1,[^}]*\"fields\":\[[0-9-]*,[0-9-]*,[0-9-]*,[0-9-]*,[0-9-]*,$2," ||
        { echo "round $i: line $1's edit exited 0 but is not in the set" >&2; exit 1; }
    else
      grep -q "in use" "$work/$4" || { echo "round $i: line $1 failed without saying why" >&2; exit 1; }
    fi
  done
done
echo "one writer per set: refused while held, no edit lost in 20 concurrent pairs"
