#!/usr/bin/env bash
# Runs the built saver on the bundled demo (demo/Demo.002).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
exec "$build_dir/src/tool/imagesaver-tool" settings demo/Demo.002 "$@"
