#!/usr/bin/env bash
# Runs the demo saver: the built saver staged as build/demo/Demo beside Demo.002 and its pictures.
# First prints the demo's settings as the saver reads them (imagesaver-tool settings).
# With a display ($DISPLAY or $WAYLAND_DISPLAY) the slideshow runs full screen until you press a
# key or click (Demo.002's exit settings). Without one it runs on Qt's offscreen platform for about
# ten seconds, is then sent SIGTERM, and the script exits 0 only when the saver ended cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
demo_seconds=${DEMO_SECONDS:-10}

"$build_dir/src/tool/imagesaver-tool" settings demo/Demo.002 "$@"

saver="$build_dir/demo/Demo"
if [[ ! -x $saver ]]; then
  echo "run-demo: $saver is missing; build first (scripts/build.sh)" >&2
  exit 1
fi

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$saver" /s
fi

# No display: Qt needs a private runtime folder; the slideshow draws into memory.
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
trap 'rm -rf "$runtime_dir"' EXIT
echo "run-demo: no display; running the saver offscreen for ${demo_seconds} s"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime_dir "$saver" /s &
pid=$!
for ((i = 0; i < demo_seconds * 10; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  echo "run-demo: the saver ended early (status $status)" >&2
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [[ $status -ne 0 ]]; then
  echo "run-demo: the saver did not end cleanly (status $status)" >&2
  exit 1
fi
echo "run-demo: the saver ran ${demo_seconds} s and ended cleanly"
