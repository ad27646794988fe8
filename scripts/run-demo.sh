#!/usr/bin/env bash
# Runs the demo saver: the built saver staged as build/demo/Demo beside Demo.002 and its pictures.
# First prints the demo's settings as the saver reads them (imagesaver-tool settings).
# With a display ($DISPLAY or $WAYLAND_DISPLAY) the slideshow runs full screen until you press a
# key or click (Demo.002's exit settings). Without one it runs for DEMO_SECONDS (default 20) on a
# private Xvfb server, records what the screen showed (an animated WebP and a contact sheet under
# build/demo/), then sends the saver SIGTERM; the script exits 0 only when the saver ended cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
demo_seconds=${DEMO_SECONDS:-20}

"$build_dir/src/tool/imagesaver-tool" settings demo/Demo.002 "$@"

saver="$build_dir/demo/Demo"
if [[ ! -x $saver ]]; then
  echo "run-demo: $saver is missing; build first (scripts/build.sh)" >&2
  exit 1
fi

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$saver" /s
fi

runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$runtime_dir"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime_dir

if command -v Xvfb >/dev/null; then
  # The first display number with no server; Xvfb writes it to the descriptor we give it.
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -noreset -nolisten tcp -screen 0 1280x720x24 2>/dev/null &
  xvfb_pid=$!
  read -r -t 10 -u "$fd" number || { echo "run-demo: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$number
  echo "run-demo: no display; running the saver on Xvfb $DISPLAY for ${demo_seconds} s"
else
  export QT_QPA_PLATFORM=offscreen
  echo "run-demo: no display and no Xvfb; running the saver offscreen for ${demo_seconds} s"
fi

"$saver" /s &
pid=$!
if [[ -n $xvfb_pid ]]; then
  /usr/bin/python3 scripts/record-screen.py "$demo_seconds" "$build_dir/demo" | while read -r file; do
    echo "run-demo: recorded $(realpath "$file")"
  done
else
  for ((i = 0; i < demo_seconds * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
fi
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
