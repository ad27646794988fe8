#!/usr/bin/env bash
# Loading and fitting a 6000 × 4000 photo to 1920 × 1080, as a whole process, side by side:
#   imagesaver-tool prepare   (reduced-scale decode, fit, prepare, write)
#   djpeg -scale 3/8          (the reduced-scale decode alone, written out)
#   vipsthumbnail             (a fast thumbnailer doing the same fit)
# then the in-process Google Benchmark (reduced-scale versus full decode, and the parts).
# Needs: scripts/install-deps.sh --bench (hyperfine, djpeg, vipsthumbnail).
# Usage: scripts/bench-pictures.sh   (BUILD_DIR, default build-pictures, Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-pictures}
cmake -G Ninja -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DIMAGESAVER_BENCH=ON >/dev/null
ninja -C "$build_dir" -j2 imagesaver-tool pictures_bench >/dev/null
tool=$build_dir/src/tool/imagesaver-tool
bench=$(find "$build_dir/bench" -name pictures_bench -type f | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
"$bench" --write-photo "$photo"
# Every contender writes a plain pixel file of its result, so none is slowed by compression.
hyperfine --warmup 2 --runs 15 --export-markdown "$work/runs.md" \
  -n prepare "$tool prepare $photo --size 1920x1080 -o $work/prepare.ppm" \
  -n "djpeg -scale 3/8" "djpeg -scale 3/8 -outfile $work/djpeg.ppm $photo" \
  -n vipsthumbnail "vipsthumbnail $photo --size 1920x1080 -o $work/vips.ppm"
cat "$work/runs.md"
"$bench" --benchmark_filter='LoadAndFit|Scale' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
