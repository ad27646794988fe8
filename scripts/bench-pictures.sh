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
# Usage: scripts/bench-pictures.sh   (BUILD_DIR, default build-pictures, Release; RUNS, default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-pictures}
runs=${RUNS:-15}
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
  # Every contender writes a plain pixel file of its result, so none is slowed by compression.
  # -N: no shell between hyperfine and the program, whose start-up is part of what is measured.
  hyperfine -N --warmup 2 --runs "$runs" --export-markdown "$work/runs.md" \
    --export-json "$work/runs.json" \
    -n prepare "$tool prepare $photo --size 1920x1080 -o $work/prepare.ppm" \
    -n "djpeg -scale $scale/8" "djpeg -scale $scale/8 -outfile $work/djpeg.ppm $photo" \
    -n vipsthumbnail "vipsthumbnail $photo --size 1920x1080 -o $work/vips.ppm" >/dev/null
  cat "$work/runs.md"
  summary+=("$(python3 - "$work/runs.json" "$name" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
prepare = runs["prepare"]
djpeg = next(r for n, r in runs.items() if n.startswith("djpeg"))
def cpu(r):
    return r["user"] + r["system"]
print(f"{sys.argv[2]}: prepare / djpeg = {prepare['mean'] / djpeg['mean']:.3f} wall "
      f"(medians {prepare['median'] / djpeg['median']:.3f}), {cpu(prepare) / cpu(djpeg):.3f} CPU"
      f"  [{prepare['mean'] * 1e3:.1f} ms / {djpeg['mean'] * 1e3:.1f} ms wall]")
PY
)")
  echo
done
echo "## Whole process, prepare as a multiple of djpeg"
printf '%s\n' "${summary[@]}"
echo
"$bench" --benchmark_filter='OursVsLibjpeg|LoadAndFit|Scale'
