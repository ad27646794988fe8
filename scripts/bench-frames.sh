#!/usr/bin/env bash
# Builds and runs the frame benchmark, then prints, for every style 0..150, one frame's median
# time as a multiple of one full-frame memcpy measured in the same run, at 1920×1080 and
# 3840×2160 (progress 25 / 50 / 75), frames drawn from the previous frame at 4K (Step 4, as the
# control draws a transition) beside the traffic of the cache lines their change lies in, the
# drawing of such a frame's change alone, and the region builders alone at 4K.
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
"$build_dir/bench/frames/frames_bench" --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
  --benchmark_min_time="${BENCH_MIN_TIME:-0.05}" --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null
python3 - "$json" <<'PY'
import json, statistics, sys

data = json.load(open(sys.argv[1]))
ratio, cpu, copy_ms, labels, changed, lines, floor = {}, {}, {}, {}, {}, {}, {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"]
    cpu[name] = b["cpu_time"]
    if name.startswith("next/"):
        ratio[name] = b["x_memcpy"]
        changed[name] = b.get("changed")
        lines[name] = b.get("lines")
        floor[name] = b.get("floor_x")
    if "x_memcpy" in b and not name.startswith("next/"):
        ratio[name] = b["x_memcpy"]
        copy_ms.setdefault(name.split("/")[2], []).append(b["memcpy_ms"])
    if b.get("label"):
        labels[name.split("/")[1]] = b["label"]

sizes = ["1080p", "4K"]
progresses = ["25", "50", "75"]
# The memcpy each frame is compared with is timed in the same loop, right before the frame.
baseline = {s: statistics.median(copy_ms[s]) for s in sizes if s in copy_ms}
print("one frame's memcpy, median over the run (thread CPU ms): " +
      ", ".join(f"{s} {baseline[s]:.2f}" for s in sizes if s in baseline))
print(f"{'style':>5}  {'name':<52} {'1080p 25/50/75':>18}   {'4K 25/50/75':>18}")
worst = []
for style in range(0, 151):
    cells = [[ratio.get(f"frame/{style}/{s}/{p}") for p in progresses] for s in sizes]
    if all(r is None for c in cells for r in c):
        continue
    if all(r is not None for r in cells[1]):
        worst.append((sorted(cells[1])[1], max(cells[1]), style))
    name = labels.get(str(style), "(no effect)" if style == 0 else "")
    fmt = lambda rs: "/".join("  -  " if r is None else f"{r:5.2f}" for r in rs)
    print(f"{style:>5}  {name[:52]:<52} {fmt(cells[0]):>18}   {fmt(cells[1]):>18}")

if worst:
    worst.sort(reverse=True)
    print("\nslowest at 4K (median of the three progress values, x memcpy):")
    for med, mx, style in worst[:12]:
        print(f"  {style:>3} {labels.get(str(style), ''):<52} {med:5.2f} (max {mx:.2f})")

nexts = sorted((k for k in ratio if k.startswith("next/")), key=lambda k: int(k.split("/")[1]))
if nexts:
    print("\nat 4K, progress 50, drawn from the frame at 46 (x one frame's memcpy), the share of")
    print("pixels whose source changed since that frame, the share of the frame's cache lines they")
    print("lie in, and what copying those lines alone costs (x memcpy), the memory traffic any")
    print("drawing of that change has to make:")
    print(f"  {'':>3} {'':<52} {'frame':>6} {'changed':>8} {'lines':>6} {'lines only':>10}")
    for k in nexts:
        style = k.split("/")[1]
        fl = floor.get(k)
        print(f"  {style:>3} {labels.get(style, ''):<52} {ratio[k]:6.3f} {changed.get(k) or 0:8.3f} "
              f"{lines.get(k) or 0:6.3f} {'' if fl is None else f'{fl:10.3f}'}")

changes = sorted((k for k in cpu if k.startswith("change/")), key=lambda k: int(k.split("/")[1]))
if changes and "4K" in baseline:
    print("\nof which drawing the change alone, its regions built beforehand (x one frame's memcpy;")
    print("the same pixels drawn forth and back, so mostly from the caches):")
    for k in changes:
        style = k.split("/")[1]
        print(f"  {style:>3} {labels.get(style, ''):<52} {cpu[k] / baseline['4K']:5.3f}")

regions = sorted(k for k in cpu if k.startswith("region/"))
if regions and "4K" in baseline:
    print("\nregion building alone at 4K (x one frame's memcpy):")
    for k in regions:
        _, style, _, p = k.split("/")
        print(f"  {style:>3} progress {p:>2}: {cpu[k] / baseline['4K']:5.3f}  "
              f"{labels.get(style, '')}")
PY
