#!/usr/bin/env bash
# Renders on Qt's offscreen platform into docs/: the capture dialog with the program's
# own icon opened (carvel-dialog.png), the About box (carvel-about.png), the dialog
# with a 256 x 256 PNG icon opened (carvel-png-preview.png, the PNG image of the test
# data's nsis3-install.ico) and the Chinese open dialog (carvel-open-dialog.png).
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
QT_QPA_PLATFORM=offscreen "$build/carvel/app/qt/carvel-screenshot" docs "$work/Carvel.ico" \
  carvel/images/tests/data/nsis3-install.ico
echo "wrote docs/carvel-dialog.png, carvel-about.png, carvel-png-preview.png and carvel-open-dialog.png"
