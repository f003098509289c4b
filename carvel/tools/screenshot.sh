#!/usr/bin/env bash
# Renders the capture dialog (with the program's own icon opened) and the About box on
# Qt's offscreen platform into docs/carvel-dialog.png and docs/carvel-about.png.
# Usage: bash carvel/tools/screenshot.sh [BUILD_DIR]   (default: build/dev)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/dev}"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target carvel-screenshot >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp carvel/app/resources/app.ico "$work/Carvel.ico"
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build/carvel/app/qt/carvel-screenshot" docs "$work/Carvel.ico"
echo "wrote docs/carvel-dialog.png and docs/carvel-about.png"
