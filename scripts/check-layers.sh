#!/usr/bin/env bash
# Fails when a subsystem includes a header of a subsystem above it, or when Qt is included
# outside the view folders. The build's per-target include directories already make most
# such includes fail to compile; this check also covers files no target compiles on this
# machine (Windows-only sources, benchmarks that are switched off) and names the offence.
set -euo pipefail
cd "$(dirname "$0")/.."

# For each folder: the project folders its files may include ("self" is implied).
declare -A allowed=(
  [carvel/io]="carvel/io"
  [carvel/images]="carvel/io carvel/images"
  [carvel/modules]="carvel/io carvel/images carvel/modules"
  [carvel/sources]="carvel/io carvel/images carvel/modules carvel/sources"
  [carvel/app]="carvel/io carvel/images carvel/modules carvel/sources carvel/app"
  [carvel/tools]="carvel/io carvel/images carvel/modules carvel/sources carvel/tools"
  [carvel/testing]="carvel/io carvel/images carvel/modules carvel/sources carvel/app carvel/tools carvel/testing"
  [carvel/bench]="carvel/io carvel/images carvel/modules carvel/sources carvel/tools carvel/testing"
  [carvel/fuzz]="carvel/io carvel/images carvel/modules carvel/sources carvel/app carvel/testing"
  [rinkwright/frame]="rinkwright/frame"
  [rinkwright/editing]="rinkwright/frame rinkwright/editing"
  [rinkwright/season]="rinkwright/frame rinkwright/editing rinkwright/season"
  [rinkwright/stats]="rinkwright/frame rinkwright/editing rinkwright/stats"
  [rinkwright/tools]="rinkwright/frame rinkwright/editing rinkwright/season rinkwright/stats rinkwright/tools"
  [rinkwright/app]="rinkwright/frame rinkwright/editing rinkwright/season rinkwright/stats rinkwright/tools rinkwright/app"
  [rinkwright/testing]="rinkwright/frame rinkwright/editing rinkwright/season rinkwright/stats rinkwright/tools rinkwright/app rinkwright/testing"
  [rinkwright/bench]="rinkwright/frame rinkwright/editing rinkwright/season rinkwright/stats rinkwright/tools rinkwright/app rinkwright/testing"
  [rinkwright/fuzz]="rinkwright/frame rinkwright/editing rinkwright/season rinkwright/stats rinkwright/tools rinkwright/testing"
)
# Folders whose files may include Qt: the views, their tests and tools. Rinkwright's
# program assembly in rinkwright/app/program stays Qt-free.
qt_folders="carvel/app/qt carvel/app/tests rinkwright/app"
qt_free="rinkwright/app/program"

failures=0
while IFS= read -r file; do
  layer=$(echo "$file" | cut -d/ -f1-2)
  [ -n "${allowed[$layer]+x}" ] || continue
  may="${allowed[$layer]}"
  # Tests and benchmarks beside a subsystem may also use the program's test helpers and
  # the demo-league generator that builds their fixtures.
  case "$file" in
    */tests/* | */bench/*) may="$may ${layer%%/*}/testing ${layer%%/*}/tools" ;;
  esac
  while IFS= read -r inc; do
    target=$(echo "$inc" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/')
    case "$target" in carvel/* | rinkwright/*) ;; *) continue ;; esac
    dest=$(echo "$target" | cut -d/ -f1-2)
    ok=0
    for a in $layer $may; do [ "$dest" = "$a" ] && ok=1; done
    if [ $ok -eq 0 ]; then
      echo "$file: includes $target, which is above or beside $layer" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]*(/|>)' "$file"; then
    in_qt=0
    for q in $qt_folders; do case "$file" in "$q"/*) in_qt=1 ;; esac; done
    case "$file" in "$qt_free"/*) in_qt=0 ;; esac
    if [ $in_qt -eq 0 ]; then
      echo "$file: includes Qt outside the views" >&2
      failures=$((failures + 1))
    fi
  fi
done < <(git ls-files -- 'carvel/*.h' 'carvel/*.cpp' 'rinkwright/*.h' 'rinkwright/*.cpp')

# Headers a folder keeps for itself: the program code of other folders reads through the
# folder's public headers. Tests, test helpers, fuzz targets and benchmarks may look inside.
declare -A private_headers=(
  [carvel/io/file_mapping.h]=carvel/io
  [carvel/modules/module_internal.h]=carvel/modules
)
for header in "${!private_headers[@]}"; do
  home=${private_headers[$header]}
  while IFS= read -r file; do
    case "$file" in
      "$home"/* | */tests/* | carvel/testing/* | carvel/fuzz/* | carvel/bench/*) continue ;;
    esac
    echo "$file: includes $header, which is private to $home" >&2
    failures=$((failures + 1))
  done < <(git grep -lE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$header\"" -- 'carvel/*' || true)
done

if [ $failures -ne 0 ]; then
  echo "check-layers: $failures include(s) cross a layer" >&2
  exit 1
fi
echo "check-layers: every include stays within its layer or below"
