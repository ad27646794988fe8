#!/usr/bin/env python3
"""Runs the raster benchmark and prints each median CPU time next to its ratio to one full-frame
memcpy of the same size (BM_FrameMemcpy, median, same run).

Usage: bench/platform/raster_table.py BENCH_BINARY [extra Google Benchmark arguments]
"""
import json
import subprocess
import sys
import tempfile


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([sys.argv[1], "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
                        "--benchmark_min_time=0.3", f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                        *sys.argv[2:]], check=True, stdout=subprocess.DEVNULL)
        data = json.load(open(out.name))
    median = {b["run_name"]: b for b in data["benchmarks"] if b.get("aggregate_name") == "median"}
    memcpy = {name.split("/", 1)[1]: b["cpu_time"] for name, b in median.items() if name.startswith("BM_FrameMemcpy/")}
    print(f"{'benchmark':32} {'size':>10} {'CPU us':>10} {'x memcpy':>9}")
    for name, b in median.items():
        bench, size = name.split("/", 1)
        unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        ratio = b["cpu_time"] / memcpy[size] if size in memcpy else float("nan")
        print(f"{bench[3:]:32} {size.replace('/', 'x'):>10} {b['cpu_time'] * unit:10.0f} {ratio:9.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
