#!/usr/bin/env bash
# Loading and fitting large photos to 1920 × 1080, as a whole process, side by side:
#   imagesaver-tool prepare   (reduced-scale decode, fit, prepare, write)
#   djpeg -scale M/8          (the reduced-scale decode alone at the scale our loader picks,
#                              written out)
#   vipsthumbnail             (a fast thumbnailer doing the same fit)
# on a made 6000 × 4000 photo and on real photographs (the desktop wallpapers that
# scripts/install-deps.sh installs), printing prepare's time as a multiple of djpeg's; then the
# in-process Google Benchmark (our load and fit against libjpeg-turbo's scaled decode in one
# loop, reduced-scale against full decode, and the parts).
# Needs: scripts/install-deps.sh --bench (hyperfine, djpeg, vipsthumbnail).
# Usage: scripts/bench-pictures.sh   (BUILD_DIR, default build-pictures, Release; ROUNDS, default
#        3, of RUNS, default 10, runs each)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-pictures}
runs=${RUNS:-10}
rounds=${ROUNDS:-3}
cmake -G Ninja -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DIMAGESAVER_BENCH=ON >/dev/null
ninja -C "$build_dir" -j2 imagesaver-tool pictures_bench >/dev/null
tool=$build_dir/src/tool/imagesaver-tool
bench=$(find "$build_dir/bench" -name pictures_bench -type f | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-photo "$work/made-6000x4000.jpg"
photos=("$work/made-6000x4000.jpg")
for wallpaper in /usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg \
  /usr/share/backgrounds/mate/abstract/Elephants_3840x2160.jpg; do
  if [[ -f $wallpaper ]]; then photos+=("$wallpaper"); fi
done

summary=()
for photo in "${photos[@]}"; do
  name=$(basename "$photo" .jpg)
  scale=$("$bench" --loader-scale "$photo")
  echo "## $name (decoded at $scale/8)"
  # Rounds, so that a burst of other work on the shared machine spoils one round, not the
  # result. Every contender writes a plain pixel file of its result, so none is slowed by
  # compression. -N: no shell between hyperfine and the program, whose start-up counts.
  for ((round = 1; round <= rounds; round++)); do
    hyperfine -N --warmup 2 --runs "$runs" --export-markdown "$work/runs.md" \
      --export-json "$work/$name.$round.json" \
      -n prepare "$tool prepare $photo --size 1920x1080 -o $work/prepare.ppm" \
      -n "djpeg -scale $scale/8" "djpeg -scale $scale/8 -outfile $work/djpeg.ppm $photo" \
      -n vipsthumbnail "vipsthumbnail $photo --size 1920x1080 -o $work/vips.ppm" >/dev/null
  done
  cat "$work/runs.md"
  summary+=("$(python3 - "$name" "$work/$name".*.json <<'PY'
import json, statistics, sys
name, files = sys.argv[1], sys.argv[2:]
wall, cpu, ms = [], [], []
for f in files:
    runs = {r["command"]: r for r in json.load(open(f))["results"]}
    p = runs["prepare"]
    d = next(r for n, r in runs.items() if n.startswith("djpeg"))
    wall.append(p["median"] / d["median"])
    cpu.append((p["user"] + p["system"]) / (d["user"] + d["system"]))
    ms.append((p["median"] * 1e3, d["median"] * 1e3, (p["user"] + p["system"]) * 1e3,
               (d["user"] + d["system"]) * 1e3))
rounds = "; ".join(f"{a:.1f}/{b:.1f} wall, {c:.1f}/{e:.1f} CPU" for a, b, c, e in ms)
print(f"| {name} | {statistics.median(wall):.3f} | {statistics.median(cpu):.3f} | {rounds} |")
PY
)")
  echo
done
echo "## Whole process: prepare as a multiple of djpeg (median over $rounds rounds of $runs runs)"
echo
echo "| photo | wall | CPU (user + system) | each round, ms: prepare / djpeg |"
echo "|---|---|---|---|"
printf '%s\n' "${summary[@]}"
echo
"$bench" --benchmark_filter='OursVsLibjpeg|LoadAndFit|Scale'
