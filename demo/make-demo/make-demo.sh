#!/usr/bin/env bash
# Builds the picture generator and writes the demo's pictures into demo/.
# Usage: bash demo/make-demo/make-demo.sh   (from anywhere; needs qt6-base-dev, libgif-dev)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${MAKE_DEMO_BUILD:-$here/../../build-make-demo}
cmake -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen "$build/make-demo" "$here/.."
bash "$here/make-music.sh"
