#!/usr/bin/env bash
# The CPU the real saver process spends per second of transitions, two builds side by side, on
# a private Xvfb screen of 3840×2160 (depth 24) at transition speed 3 ("EffectSpeed2"=3), one
# style per run ("useeffects" holds only that style), the shortest hold between pictures
# ("ImageInterval"=1 second), four photographs cropped and scaled to exactly the screen.
#
# What is measured (bench/runtime/saver_cpu.py): the saver's utime+stime from /proc/PID/stat,
# sampled every few ms, over the transitions only. A transition is found from outside through
# the X server's Damage extension (each frame the saver uploads is reported); it lasts from the
# moment the saver stopped resting before it (the timer's tick, which makes the transition's
# buffers and first frame) to its last upload. "CPU/s" = CPU spent inside the transitions
# that start in the measuring window (WINDOW seconds after WARMUP seconds) divided by their wall
# seconds; the hold between them, where the next picture is decoded, is left out (the table's
# last row, the whole window's CPU per wall second, includes it). The Xvfb server's CPU over the
# same transitions is a column of its own: it pays for the upload of every frame.
#
# The builds alternate (before, after, before, after, ...; ROUNDS rounds each) so both see the
# same machine; the tables give medians and the per-run figures.
#
# Usage:
#   BEFORE=path/to/imagesaver AFTER=build/src/app/imagesaver scripts/bench-saver-cpu.sh
#   scripts/bench-saver-cpu.sh --build-before [COMMIT]   # builds COMMIT (default de5f797, the
#                                                        # saver before the performance work)
#   scripts/bench-saver-cpu.sh --perf [FOLDER]   # no comparison: records AFTER with perf record
#       (DWARF call graphs) over the window, one run per style, into FOLDER (default
#       build/saver-perf/style-N.data), and prints the hottest functions (needs --bench deps)
# BEFORE and AFTER are executables or build directories (default AFTER: build; BEFORE with
# --build-before: build-before/build). --build-before exports COMMIT's tree into
# build-before/src (git archive: no worktree is registered) and builds it there, Release, with
# ccache when present. Tunables: STYLES (default "6 84 118 129"), ROUNDS (3), WINDOW (10),
# WARMUP (2), SIZE (3840x2160), SPEED (3), MONITORS (1: with more, monitors of SIZE side by side,
# the further ones showing mirror windows).
# Needs: scripts/install-deps.sh (Xvfb, python3-xlib, python3-pil, the desktop's photographs).
set -euo pipefail
cd "$(dirname "$0")/.."

before_commit=de5f797
build_before=false
perf_folder=
while [[ $# -gt 0 ]]; do
  case $1 in
    --build-before)
      build_before=true
      if [[ $# -gt 1 && $2 != -* ]]; then before_commit=$2; shift; fi
      ;;
    --perf)
      perf_folder=build/saver-perf
      if [[ $# -gt 1 && $2 != -* ]]; then perf_folder=$2; shift; fi
      ;;
    -h | --help)
      sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "bench-saver-cpu: unknown argument $1 (see --help)" >&2
      exit 2
      ;;
  esac
  shift
done

executable() { # an executable, or the saver inside a build directory
  if [[ -d $1 ]]; then echo "$1/src/app/imagesaver"; else echo "$1"; fi
}

if $build_before; then
  dir=build-before
  stamp=$dir/src/.commit
  commit=$(git rev-parse --verify "$before_commit^{commit}")
  if [[ ! -f $stamp || $(cat "$stamp") != "$commit" ]]; then
    rm -rf "$dir/src"
    mkdir -p "$dir/src"
    git archive "$commit" | tar -x -C "$dir/src"
    echo "$commit" >"$stamp"
  fi
  launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  if [[ ! -f $dir/build/build.ninja ]]; then
    cmake -G Ninja -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release \
      -DIMAGESAVER_TESTS=OFF -DIMAGESAVER_BENCH=OFF "${launcher[@]}" >/dev/null
  fi
  cmake --build "$dir/build" --target imagesaver >&2
  BEFORE=${BEFORE:-$dir/build}
fi

after=$(executable "${AFTER:-build}")
before=$(executable "${BEFORE:-}")
extra=()
if [[ -n $perf_folder ]]; then
  if ! command -v perf >/dev/null; then
    echo "bench-saver-cpu: perf is missing: run scripts/install-deps.sh --bench" >&2
    exit 2
  fi
  before=$after # not run
  extra=(--profile "$perf_folder")
fi
for exe in "$before" "$after"; do
  if [[ ! -x $exe ]]; then
    echo "bench-saver-cpu: no executable at '$exe' (set BEFORE and AFTER, or --build-before)" >&2
    exit 2
  fi
done
python=/usr/bin/python3
if ! command -v Xvfb >/dev/null || ! "$python" -c 'import Xlib, PIL' 2>/dev/null; then
  echo "bench-saver-cpu: Xvfb, python3-xlib or python3-pil is missing:" \
    "run scripts/install-deps.sh" >&2
  exit 2
fi

exec "$python" bench/runtime/saver_cpu.py --before "$before" --after "$after" \
  --styles "${STYLES:-6 84 118 129}" --rounds "${ROUNDS:-3}" --window "${WINDOW:-10}" \
  --warmup "${WARMUP:-2}" --size "${SIZE:-3840x2160}" --speed "${SPEED:-3}" \
  --monitors "${MONITORS:-1}" "${extra[@]}"
