#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan, optimised: -O2 with the sanitizers is the
# usual campaign build and runs several times faster than -O0) and fuzzes them.
#
#   bash scripts/fuzz.sh TARGET [SECONDS] [RUNS]
#     one target for a while, or until RUNS executions. New inputs go to
#     build/fuzz/TARGET-corpus; a crash is written to build/fuzz/ as crash-*.
#   bash scripts/fuzz.sh all [MINUTES]
#     the campaign: every target, FUZZ_JOBS (4) at a time, each until neither cov nor ft
#     has grown for FUZZ_PLATEAU_MINUTES (15) or MINUTES (120) have passed. What a target
#     found is minimised with -merge=1 into its corpus in the repository while the added
#     inputs stay small (FUZZ_KEEP_FILES files, FUZZ_KEEP_KIB KiB); a crash stops that
#     target and its reproducer goes to the target's crashers folder. The figures go to
#     carvel/fuzz/RESULTS.md and rinkwright/fuzz/RESULTS.md: each target's latest run in
#     this build, so runs side by side may share it; rows of targets not run keep their
#     last figures; `bash scripts/fuzz.sh results` writes them again from the runs in
#     the build alone. FUZZ_TARGETS="fuzz_a fuzz_b" runs those alone, in that order;
#     FUZZ_BUILD_DIR (build/fuzz) is where they are built and run. Each target's working
#     corpus stays in FUZZ_BUILD_DIR/campaign/TARGET/corpus, so a rerun goes on from what
#     the last run found. FUZZ_DEADLINE (any time `date -d` reads, e.g. "16:20 UTC") ends
#     every run by then, the minimising included: a target cut short is a cap, and one
#     not started for want of time keeps its last row.
#
# TARGET: every carvel/fuzz/fuzz_NAME.cpp and every rinkwright/fuzz/fuzz_NAME.cpp with a
# NAME/corpus folder (fuzz_ico, fuzz_module, fuzz_team_load, fuzz_editing_path, ...).
# A crash is kept, with the fix, in the target's crashers folder (carvel/fuzz/crashers/NAME
# with its line in the crasher table test, or rinkwright/fuzz/NAME/crashers with the
# message its refusal gives), never among the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD_DIR:-build/fuzz}

carvel_targets() {
  local f
  for f in carvel/fuzz/fuzz_*.cpp; do
    f=${f##*/}
    echo "${f%.cpp}"
  done
}
rinkwright_targets() {
  local f name
  for f in rinkwright/fuzz/fuzz_*.cpp; do
    name=${f##*/fuzz_}
    name=${name%.cpp}
    if [[ -d rinkwright/fuzz/$name/corpus ]]; then
      echo "fuzz_$name"
    fi
  done
}
program_of() {
  if [[ -f carvel/fuzz/$1.cpp ]]; then echo carvel; else echo rinkwright; fi
}
# The folders a target starts from; the first is where what it finds is kept.
seeds_of() {
  local name=${1#fuzz_}
  case "$(program_of "$1")" in
    carvel)
      case "$name" in
        files) echo carvel/fuzz/corpus/ico carvel/fuzz/corpus/bmp ;;
        *) echo "carvel/fuzz/corpus/$name" ;;
      esac ;;
    *) echo "rinkwright/fuzz/$name/corpus" ;;
  esac
}
crashers_of() {
  local name=${1#fuzz_}
  case "$(program_of "$1")" in
    carvel) echo "carvel/fuzz/crashers/$name" ;;
    *) echo "rinkwright/fuzz/$name/crashers" ;;
  esac
}
known_target() {
  carvel_targets | grep -qx -- "$1" || rinkwright_targets | grep -qx -- "$1"
}
# The tests stay configured: the dialog target is built on the dialog's test fixture.
configure() {
  CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_GUI=OFF \
    -DBUILD_FUZZERS=ON -DENABLE_SANITIZERS=ON >/dev/null
}
binary_of() {
  find "$build" -type f -name "$1" -perm -u+x | head -1
}

target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [RUNS] | scripts/fuzz.sh all [MINUTES] | scripts/fuzz.sh results}

if [[ $target != all && $target != results ]]; then
  seconds=${2:-600}
  runs=${3:--1}
  known_target "$target" || { echo "unknown target $target" >&2; exit 2; }
  configure
  cmake --build "$build" --target "$target"
  binary=$(binary_of "$target")
  read -r -a seeds <<<"$(seeds_of "$target")"
  mkdir -p "$build/$target-corpus"
  cd "$build"
  exec "$root/$binary" -max_total_time="$seconds" -runs="$runs" -rss_limit_mb=2048 \
    -print_final_stats=1 "$target-corpus" "${seeds[@]/#/$root/}"
fi

# ---- the campaign ----
cap_minutes=${2:-120}
jobs=${FUZZ_JOBS:-4}
plateau_minutes=${FUZZ_PLATEAU_MINUTES:-15}
keep_files=${FUZZ_KEEP_FILES:-100}
keep_kib=${FUZZ_KEEP_KIB:-256}
poll=${FUZZ_POLL_SECONDS:-20}
# What minimising a target's corpus may take after its run, kept back from the deadline.
merge_minutes=${FUZZ_MERGE_MINUTES:-4}
deadline=
if [[ -n ${FUZZ_DEADLINE:-} ]]; then
  deadline=$(date -d "$FUZZ_DEADLINE" +%s)
fi
if [[ -n ${FUZZ_TARGETS:-} ]]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
  for t in "${targets[@]}"; do
    known_target "$t" || { echo "unknown target $t" >&2; exit 2; }
  done
else
  mapfile -t targets < <(carvel_targets; rinkwright_targets)
fi
campaign=$root/$build/campaign
# Each run's rows apart, so that runs of different targets may share the build.
rows=$campaign/rows.$$
[[ $target == results ]] || mkdir -p "$rows"

if [[ $target == all ]]; then
  configure
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}"
fi

# Every line libFuzzer prints, behind the second it was printed in.
stamp() {
  local line
  while IFS= read -r line; do
    printf '%(%s)T %s\n' -1 "$line"
  done
}

# "start_cov start_ft end_cov end_ft last_growth_epoch execs exec_per_s" of a stamped log.
# Start: the figures once the corpus is loaded (INITED); growth: any status line whose cov
# or ft passes the most seen so far.
figures() {
  awk '
    / INITED / || /#[0-9]+[: \t]/ {
      c = ""; f = ""
      for (i = 1; i <= NF; ++i) {
        if ($i == "cov:") c = $(i + 1)
        if ($i == "ft:") f = $(i + 1)
      }
      if (c == "" || f == "") next
      if (!inited && / INITED /) { sc = c; sf = f; inited = 1; last = $1 }
      if (c + 0 > mc || f + 0 > mf) { if (c + 0 > mc) mc = c + 0; if (f + 0 > mf) mf = f + 0; last = $1 }
      if (!first) { first = $1; if (!inited) { sc = c; sf = f } }
    }
    /stat::number_of_executed_units:/ { execs = $NF }
    /stat::average_exec_per_sec:/ { eps = $NF }
    END {
      if (last == "") last = 0
      printf "%s %s %s %s %s %s %s\n", (sc == "" ? 0 : sc), (sf == "" ? 0 : sf), mc + 0, mf + 0,
             last, (execs == "" ? 0 : execs), (eps == "" ? 0 : eps)
    }' "$1"
}

# Runs one target to its plateau, its cap or a crash; writes its row to $campaign/NAME.row.
run_target() {
  local t=$1 dir=$campaign/$1 binary log pid started now status crashers
  local -a seeds
  binary=$root/$(binary_of "$t")
  read -r -a seeds <<<"$(seeds_of "$t")"
  crashers=$(crashers_of "$t")
  started=$(date +%s)
  local seconds=$((cap_minutes * 60))
  # Before the folder is touched: another run in the build may be fuzzing the target.
  if [[ -n $deadline ]]; then
    local left=$((deadline - started - merge_minutes * 60))
    if [[ $left -lt 60 ]]; then
      echo "$t: not started, the deadline is too near" >&2
      return
    fi
    [[ $left -ge $seconds ]] || seconds=$left
  fi
  # The corpus of the last run stays; its log, artifacts and merge do not.
  rm -rf "$dir/log" "$dir/artifacts" "$dir/merged" "$dir/merge.log"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  log=$dir/log
  # Each target on one core; inputs that would not fit a test's time are hangs.
  (cd "$dir" && exec "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=120 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
    corpus "${seeds[@]/#/$root/}") > >(stamp >"$log") 2>&1 &
  pid=$!
  status="cap ($(((seconds + 30) / 60)) min)"
  local stopped=
  while kill -0 "$pid" 2>/dev/null; do
    sleep "$poll"
    now=$(date +%s)
    read -r _ _ _ _ last _ _ < <(figures "$log")
    if [[ $last -gt 0 && $((now - last)) -ge $((plateau_minutes * 60)) ]]; then
      status="plateau ($plateau_minutes min flat)"
      stopped=1
      kill -INT "$pid" 2>/dev/null || true
      break
    fi
    # libFuzzer looks at the time only between the inputs it makes, not while it loads
    # the corpus: the cap is kept here too, so that a slow load does not run past it.
    if [[ $((now - started)) -ge $seconds ]]; then
      stopped=1
      kill -INT "$pid" 2>/dev/null || true
      break
    fi
  done
  local code=0
  wait "$pid" || code=$?
  sleep 1 # the stamper's last lines
  local crash
  crash=$(find "$dir/artifacts" -type f \( -name "crash-*" -o -name "leak-*" -o -name "timeout-*" -o -name "oom-*" \) | head -1)
  if [[ -n $crash ]]; then
    status=crash
    mkdir -p "$root/$crashers"
    local kept
    kept=$(basename "$crash")
    [[ $(program_of "$t") == rinkwright ]] && kept=${kept//[^a-zA-Z0-9]/_}.bin
    cp "$crash" "$root/$crashers/$kept"
    echo "$t: $(basename "$crash") kept as $crashers/$kept" >&2
  elif [[ -z $stopped && $code -ne 0 ]]; then
    status="stopped ($code)"
  fi
  now=$(date +%s)
  local sc sf ec ef execs eps kept_note
  read -r sc sf ec ef last execs eps < <(figures "$log")
  [[ $last -gt 0 ]] || last=$now
  kept_note=$(merge_corpus "$t" "$binary" "$dir" "${seeds[0]}")
  printf '| %s | %s | %s | %s | %s | %s → %s | %s → %s | %s | %s |\n' \
    "$t" "$status" "$(((now - started + 30) / 60))" "$execs" "$eps" "$sc" "$ec" "$sf" "$ef" \
    "$(((now - last + 30) / 60))" "$kept_note" >"$rows/$t.row"
  echo "$t: $status" >&2
}

# Adds to the target's corpus in the repository the inputs that cover something its seeds
# do not, minimised by libFuzzer; when they come to more than the limits the seeds stay
# alone. Prints what it kept.
merge_corpus() {
  local t=$1 binary=$2 dir=$3 keep=$root/$4 added
  rm -rf "$dir/merged"
  cp -r "$keep" "$dir/merged"
  (cd "$dir" && "$binary" -merge=1 -rss_limit_mb=2048 -timeout=120 merged corpus \
    >"$dir/merge.log" 2>&1) || { echo "merge failed"; return; }
  mapfile -t added < <(comm -13 <(ls "$keep" | sort) <(ls "$dir/merged" | sort))
  if [[ ${#added[@]} -eq 0 ]]; then
    echo "nothing new"
    return
  fi
  local kib
  kib=$(( ($(cd "$dir/merged" && cat -- "${added[@]}" | wc -c) + 1023) / 1024 ))
  if [[ ${#added[@]} -gt $keep_files || $kib -gt $keep_kib ]]; then
    echo "${#added[@]} inputs, ${kib} KiB: seeds only"
    return
  fi
  (cd "$dir/merged" && cp -- "${added[@]}" "$keep/")
  echo "${#added[@]} inputs (${kib} KiB) added"
}

# A target's row is that of its latest run in this build, whichever run that was: runs
# side by side in one build each write the table when they end, in any order.
write_results() {
  local program=$1 file=$root/$1/fuzz/RESULTS.md t row latest
  local -a table=()
  while read -r t; do
    latest=$(ls -t "$campaign"/rows.*/"$t.row" 2>/dev/null | head -1 || true)
    if [[ -n $latest ]]; then
      table+=("$(cat "$latest")")
    elif [[ -f $file ]] && row=$(grep -F "| $t |" "$file" | head -1); then
      table+=("$row")
    else
      table+=("| $t | not run | | | | | | | |")
    fi
  done < <("${program}_targets")
  {
    echo "# Fuzzing campaign: $program"
    echo
    echo "Written by \`bash scripts/fuzz.sh all\`: each target on one core, a few at a time, in"
    echo "the optimised sanitizer build (clang -O2, ASan + UBSan), until neither \`cov\` nor \`ft\`"
    echo "grew for the minutes the result names (a plateau) or until its time cap. The start"
    echo "figures are those once the corpus is loaded (the seeds and what the target's earlier"
    echo "runs in the same build folder found); \`corpus\` tells what the run added to the"
    echo "target's corpus in the repository (minimised with \`-merge=1\`)."
    echo
    echo "Written $(date -u '+%Y-%m-%d %H:%M UTC') at commit $(git -C "$root" rev-parse --short HEAD)," \
      "from runs $jobs at a time on $(nproc) cores. A row of a target the latest runs did"
    echo "not include keeps the figures of the run that last did."
    echo
    echo "| target | result | minutes | executions | exec/s | cov start → end | ft start → end | minutes since new coverage | corpus |"
    echo "|---|---|---|---|---|---|---|---|---|"
    printf '%s\n' "${table[@]}"
  } >"$file"
}

if [[ $target == results ]]; then
  targets=()
fi
running=0
for t in "${targets[@]}"; do
  if [[ $running -ge $jobs ]]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait || true
write_results carvel
write_results rinkwright
echo "carvel/fuzz/RESULTS.md and rinkwright/fuzz/RESULTS.md written" >&2
