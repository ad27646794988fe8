#!/usr/bin/env bash
# Builds and runs the frame benchmark, then prints, for every style 0..150, one frame's median
# time as a multiple of one full-frame memcpy measured in the same run, at 1920×1080 and
# 3840×2160 (progress 25 / 50 / 75), and the region builders alone at 4K.
# Usage: scripts/bench-frames.sh [extra Google Benchmark arguments]
#   BUILD_DIR (default build-frames), BENCH_JSON (default $BUILD_DIR/frames-bench.json),
#   BENCH_REPETITIONS (default 3), BENCH_MIN_TIME (seconds per repetition, default 0.05).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-frames}
json=${BENCH_JSON:-$build_dir/frames-bench.json}
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -G Ninja -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DIMAGESAVER_WERROR=ON >/dev/null
fi
ninja -C "$build_dir" -j2 frames_bench >&2
"$build_dir/bench/control/frames_bench" --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
  --benchmark_min_time="${BENCH_MIN_TIME:-0.05}" --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null
python3 - "$json" <<'PY'
import json, sys
from collections import defaultdict

data = json.load(open(sys.argv[1]))
median = {}
labels = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"]
    median[name] = b["cpu_time"]  # single-threaded: CPU time, steadier on a shared machine
    if b.get("label"):
        labels[name.split("/")[1]] = b["label"]

sizes = ["1080p", "4K"]
progresses = ["25", "50", "75"]
memcpy = {s: median.get("memcpy/" + s) for s in sizes}
print("one frame's memcpy (median CPU ms): " +
      ", ".join(f"{s} {memcpy[s]:.2f}" for s in sizes if memcpy[s]))
print(f"{'style':>5}  {'name':<52} {'1080p 25/50/75':>18}   {'4K 25/50/75':>18}")
worst = []
for style in range(0, 151):
    cells = []
    for s in sizes:
        ratios = []
        for p in progresses:
            t = median.get(f"frame/{style}/{s}/{p}")
            ratios.append(t / memcpy[s] if t is not None and memcpy[s] else None)
        cells.append(ratios)
        if s == "4K" and all(r is not None for r in ratios):
            worst.append((sorted(ratios)[1], max(ratios), style))
    if all(r is None for c in cells for r in c):
        continue
    name = labels.get(str(style), "(no effect)" if style == 0 else "")
    fmt = lambda rs: "/".join("  -  " if r is None else f"{r:5.2f}" for r in rs)
    print(f"{style:>5}  {name[:52]:<52} {fmt(cells[0]):>18}   {fmt(cells[1]):>18}")

if worst:
    worst.sort(reverse=True)
    print("\nslowest at 4K (median of the three progress values, x memcpy):")
    for med, mx, style in worst[:10]:
        print(f"  {style:>3} {labels.get(str(style), ''):<52} {med:5.2f} (max {mx:.2f})")

regions = sorted(k for k in median if k.startswith("region/"))
if regions and memcpy.get("4K"):
    print("\nregion building alone at 4K (x one frame's memcpy):")
    for k in regions:
        _, style, _, p = k.split("/")
        print(f"  {style:>3} progress {p:>2}: {median[k] / memcpy['4K']:5.3f}  "
              f"{labels.get(style, '')}")
PY
