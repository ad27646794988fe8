#!/usr/bin/env bash
# Renders every tab of the settings dialog offscreen, at the desktop's default font and at
# 12 points, into docs/dialog-*.png (the pictures the README shows). Builds what it needs.
# Usage: scripts/dialog-screenshots.sh [OUT_FOLDER]   (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
out=${1:-docs}
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -G Ninja -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release}
fi
cmake --build "$build_dir" --target dialog_screenshots
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" \
  "$build_dir/tests/dialog/dialog_screenshots" "$out" 0 12
ls -1 "$out"/dialog-*.png
