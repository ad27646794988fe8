#!/usr/bin/env bash
# The demo saver on a real X server (Xvfb, 1920 × 1080): the time from its start to the first
# picture's pixels on the screen (goal: 250 ms or less), and from SIGTERM to its exit, over a
# few runs. Figures are printed, not asserted.
# Needs: scripts/install-deps.sh --bench (xvfb).
# Usage: scripts/bench-first-picture.sh [runs]   (BUILD_DIR, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
runs=${1:-5}
cmake --build "$build_dir" --target first-pixels >/dev/null
saver=$build_dir/demo/Demo
probe=$build_dir/bench/runtime/first-pixels
if [[ ! -x $saver ]]; then
  echo "bench-first-picture: $saver is missing; build first (scripts/build.sh)" >&2
  exit 1
fi

display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
Xvfb ":$display" -noreset -nolisten tcp -br -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$runtime_dir"' EXIT
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done

# The demo's background colour is 0x202020 (BackgroundColor=2105376).
for ((i = 1; i <= runs; i++)); do
  echo "run $i:"
  DISPLAY=:$display XDG_RUNTIME_DIR=$runtime_dir "$probe" 202020 10000 "$saver" /s | sed 's/^/  /'
  sleep 0.3
done
