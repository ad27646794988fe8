#!/usr/bin/env bash
# Side by side in one run: CPU milliseconds per frame of ffmpeg's transition filter xfade and of
# the saver's matching style, over whole transitions, at 1920×1080 and 3840×2160, with one thread
# and with every core. xfade's per-frame cost is isolated as the difference between a transition
# that spans all 60 frames and one that spans a single frame of the same run (decoding, format
# conversion and output cancel out); ours is `imagesaver-tool transition --time`, which runs the
# transition through the control on its virtual clock (frames composed and painted, nothing
# written). CPU time, not wall time: the machine may be shared.
# Last, the fade alone against the memory-traffic limit (a pass reading two frames and writing
# one), wall time, one thread and every core, from bench/frames in the same run.
# Usage: bench/compare-xfade.sh   (BUILD_DIR, default build-frames; SIZES, default "1080p 4K";
#   OUR_STEP, the saver's step in percent, default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v ffmpeg >/dev/null || scripts/install-deps.sh --bench >&2
build_dir=${BUILD_DIR:-build-frames}
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -G Ninja -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DIMAGESAVER_WERROR=ON >/dev/null
fi
ninja -C "$build_dir" -j2 imagesaver-tool frames_bench >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen python3 - "$build_dir/src/tool/imagesaver-tool" "$work" \
  "${SIZES:-1080p 4K}" "${OUR_STEP:-2}" <<'PY'
import os, re, resource, subprocess, sys

tool, work, sizes, step = sys.argv[1], sys.argv[2], sys.argv[3].split(), sys.argv[4]
dims = {"1080p": (1920, 1080), "4K": (3840, 2160)}
pairs = [("fade", 118), ("wipeleft", 6), ("slideleft", 129), ("circleopen", 84),
         ("radial", 143), ("dissolve", 127)]
cores = os.cpu_count() or 1
FRAMES, RATE = 60, 25

def cpu_of(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return spent * 1000.0, out

def pictures(size):
    w, h = dims[size]
    a, b = f"{work}/a-{size}.png", f"{work}/b-{size}.png"
    for src, name in ((f"testsrc2=size={w}x{h}", a), (f"mandelbrot=size={w}x{h}", b)):
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", src, "-frames:v", "1",
                        name], check=True)
    return a, b

def xfade(a, b, transition, frames_in_transition, threads):
    # Each picture is decoded and converted once and then repeated from memory.
    rep = f"format=gbrp,loop=loop=-1:size=1:start=0,setpts=N/{RATE}/TB"
    graph = (f"[0]{rep}[a];[1]{rep}[b];[a][b]xfade=transition={transition}:"
             f"duration={frames_in_transition / RATE}:offset=0")
    cmd = ["ffmpeg", "-v", "error", "-nostats", "-threads", str(threads), "-filter_threads",
           str(threads), "-i", a, "-i", b, "-filter_complex", graph, "-frames:v", str(FRAMES),
           "-f", "null", "-"]
    return cpu_of(cmd)[0]

def ours(a, b, style, size, threads):
    w, h = dims[size]
    cmd = [tool, "transition", "--from", a, "--to", b, "--style", str(style), "--size", f"{w}x{h}",
           "--step", step, "--threads", str(threads), "--time"]
    out = cpu_of(cmd)[1]
    m = re.search(r"(\d+) frames .*?([\d.]+) CPU ms per frame", out)
    return float(m.group(2)), int(m.group(1))

print(f"CPU ms per frame, whole transitions; {cores} cores; ffmpeg "
      + subprocess.run(["ffmpeg", "-version"], capture_output=True, text=True).stdout.split()[2]
      + f"; ours at step {step}")
for threads in sorted({1, cores}):
    print(f"\nthreads: {threads}  (ffmpeg -threads {threads} -filter_threads {threads}; "
          f"imagesaver-tool --threads {threads})")
    print(f"{'pair (xfade <-> style)':<26}" +
          "".join(f"{size + ' xfade / ours / ratio':>32}" for size in sizes))
    rows = {p: [] for p in pairs}
    for size in sizes:
        a, b = pictures(size)
        for name, style in pairs:
            long_ms = xfade(a, b, name, FRAMES, threads)
            short_ms = xfade(a, b, name, 1, threads)
            theirs = max(long_ms - short_ms, 0.0) / (FRAMES - 1)
            mine, _ = ours(a, b, style, size, threads)
            rows[(name, style)].append(f"{theirs:9.1f} / {mine:6.1f} / {theirs / mine:5.1f}x")
    for (name, style), cells in rows.items():
        print(f"{name + ' <-> ' + str(style):<26}" + "".join(f"{c:>32}" for c in cells))
PY
"$build_dir/bench/frames/frames_bench" --benchmark_filter='^(stream|fade)/' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/stream.json" --benchmark_out_format=json >/dev/null
python3 - "$work/stream.json" <<'PY'
import json, sys
med = {b["run_name"].removesuffix("/real_time"): b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
       if b.get("aggregate_name") == "median"}
print("\nthe fade (style 118, progress 50) against the memory-traffic limit, wall ms per frame")
print(f"{'size':<7}{'threads':>8}{'limit':>9}{'fade':>9}{'ratio':>8}")
for key in sorted(k[len("stream/"):] for k in med if k.startswith("stream/")):
    size, threads = key.split("/")
    limit, fade = med["stream/" + key], med["fade/" + key]
    print(f"{size:<7}{threads:>8}{limit:>9.2f}{fade:>9.2f}{fade / limit:>7.2f}x")
PY
