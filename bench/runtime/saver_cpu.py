#!/usr/bin/env python3
"""The CPU the real saver spends per second of transitions, two builds side by side.

Each run stages a saver (the executable as "Test" beside "Test.002") on a private Xvfb screen,
lets it show photographs cropped and scaled to exactly the screen with one style only, and
watches it from outside:

- Transitions are seen through the X server's Damage extension on the root window: every
  frame the saver uploads is one burst of damage reports. Frames closer than GAP seconds
  belong to one transition; a transition lasts from the moment the saver stopped resting
  before it (the timer's tick: the transition's buffers and first frame are made before the
  first upload) to its last frame.
- CPU is utime + stime of the saver process (all its threads, ended ones included) and of the
  Xvfb process, from /proc/PID/stat, sampled every few milliseconds and interpolated at the
  start and end of each transition. The kernel counts them in clock ticks (10 ms): one
  transition's figure is good to a few ticks, a run's sum over five transitions to about 5 %.

"CPU/s" is the CPU spent inside transitions divided by the wall seconds of those transitions,
summed over the transitions that start in the measuring window (after the warm-up) and end
before the run does. The hold between pictures, where the next picture is decoded, is not
counted; "window CPU/s" gives the whole window's CPU per wall second for comparison.

Run through scripts/bench-saver-cpu.sh, which builds and checks what this needs.
"""

import argparse
import bisect
import glob
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "x11"))

import xsupport  # noqa: E402
from xsupport import Saver, XServer, enter_private_network, wait_until  # noqa: E402
from Xlib.ext import damage  # noqa: E402

GAP = 0.4  # seconds without a frame that end a transition (frames come every 30 ms or more)
IDLE = 0.05  # seconds without CPU growth that count as the saver resting
LEAD_IN = 0.5  # the longest the cycle's work before its first frame is looked for
CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


# ---- pictures ---------------------------------------------------------------------------------

def make_pictures(folder, width, height, count):
    """Photographs cropped and scaled to exactly the screen, so every frame covers all of it."""
    from PIL import Image, ImageOps

    sources = sorted(glob.glob("/usr/share/backgrounds/mate/nature/*.jpg"))
    if not sources:  # without the desktop's photographs, the demo's own pictures
        demo = os.path.join(HERE, "..", "..", "demo")
        sources = sorted(glob.glob(os.path.join(demo, "*.jpg")) +
                         glob.glob(os.path.join(demo, "*.png")))
    # the largest first: the least upscaling
    sources.sort(key=lambda p: -Image.open(p).size[0] * Image.open(p).size[1])
    pictures = {}
    for i, source in enumerate(sources[:count]):
        image = ImageOps.fit(Image.open(source).convert("RGB"), (width, height),
                             Image.Resampling.LANCZOS)
        path = os.path.join(folder, f"photo{i + 1}.jpg")
        image.save(path, quality=90)
        with open(path, "rb") as f:
            pictures[f"photo{i + 1}.jpg"] = f.read()
    return pictures


# ---- one run ----------------------------------------------------------------------------------

class Cumulative:
    """Cumulative CPU seconds at any time, from timed samples."""

    def __init__(self, samples):
        self.times = [s[0] for s in samples]
        self.values = [s[1] for s in samples]

    def at(self, t):
        i = bisect.bisect_left(self.times, t)
        if i <= 0:
            return self.values[0]
        if i >= len(self.times):
            return self.values[-1]
        t0, t1 = self.times[i - 1], self.times[i]
        v0, v1 = self.values[i - 1], self.values[i]
        return v0 + (v1 - v0) * ((t - t0) / (t1 - t0) if t1 > t0 else 1.0)


def observe(server, pids, seconds):
    """Damage report times and (time, cpu...) samples of the given processes."""
    d = server.display
    d.damage_query_version()
    # One report per rectangle uploaded; the rectangles of one frame arrive together. The root
    # window reports what is drawn in every window on it, and the saver's is the only one.
    report = server.root.damage_create(damage.DamageReportRawRectangles)
    d.sync()
    frames, samples = [], []
    fd = d.fileno()
    end = time.monotonic() + seconds
    while True:
        now = time.monotonic()
        cpus = [cpu_seconds(pid) for pid in pids]
        if None in cpus or now >= end:
            break
        samples.append((now, *cpus))
        while d.pending_events():
            event = d.next_event()
            # (the extension registers a copy of the event class: compared by name)
            if type(event).__name__ == "DamageNotify" and (not frames or now - frames[-1] > 0.005):
                frames.append(now)
        d.flush()
        select.select([fd], [], [], 0.004)
    try:
        d.damage_destroy(report)
        d.sync()
    except Exception:  # the window is gone with a saver that ended
        pass
    return frames, samples


def busy_since(samples, before, limit):
    """The time the saver went busy before `before`: the end of the last span of IDLE seconds
    in which its CPU did not grow, looked for back to `limit` (and `before` when none is)."""
    times = [s[0] for s in samples]
    j = bisect.bisect_right(times, before) - 1
    while j > 0 and times[j] > limit:
        k = bisect.bisect_left(times, times[j] - IDLE)
        if times[j] - times[k] >= IDLE * 0.8 and samples[k][1] == samples[j][1]:
            return min(times[j], before)
        j -= 1
    return before


def transitions(frames, samples):
    """[(start, end, frame count, lead-in)] from the damage report times. A transition begins
    with the cycle that starts it (the timer's tick, the transition's buffers, its first frame):
    where the saver was idle right before, the start is moved back to the end of that idle span,
    so the work before the first upload is counted, and its time too."""
    groups, current = [], []
    for t in frames:
        if current and t - current[-1] > GAP:
            groups.append(current)
            current = []
        current.append(t)
    if current:
        groups.append(current)
    result = []
    previous_end = float("-inf")
    for g in groups:
        period = statistics.median(b - a for a, b in zip(g, g[1:])) if len(g) > 1 else 0.03
        first = g[0] - period
        start = busy_since(samples, first, max(previous_end + GAP, first - LEAD_IN))
        result.append((start, g[-1], len(g), first - start))
        previous_end = g[-1]
    return result


def start_saver(server, exe, style, args, pictures):
    """A staged saver with only the given style, started; returns once its window shows."""
    xsupport.SAVER = exe
    settings = {"EffectSpeed2": args.speed, "ImageInterval": 1, "useeffects": f"{style},",
                "ImageSize": 0, "ImageSequence": 0, "PlayMusic": 0, "BackgroundColor": 0}
    saver = Saver(settings, pictures)
    try:
        process = saver.start(server)
        found = wait_until(lambda: process.poll() is not None or server.windows_of(process.pid), 20)
        if process.poll() is not None or not found:
            raise RuntimeError(f"{exe} showed no window: {Saver.stderr_of(process)}")
    except BaseException:
        saver.close()
        raise
    return saver, process


def run_once(server, exe, style, args, pictures):
    saver, process = start_saver(server, exe, style, args, pictures)
    try:
        t0 = time.monotonic()
        tail = 4.0  # room for the last transition that starts in the window to end
        frames, samples = observe(server, [process.pid, server.process.pid],
                                  args.warmup + args.window + tail)
        if process.poll() is not None:
            raise RuntimeError(f"{exe} ended during the run: {Saver.stderr_of(process)}")
    finally:
        saver.close()
    stop = samples[-1][0]
    saver_cpu = Cumulative([(s[0], s[1]) for s in samples])
    xvfb_cpu = Cumulative([(s[0], s[2]) for s in samples])
    begin, finish = t0 + args.warmup, t0 + args.warmup + args.window
    used = [tr for tr in transitions(frames, samples)
            if begin <= tr[0] < finish and tr[1] + GAP < stop]
    seconds = sum(e - s for s, e, _, _ in used)
    own = sum(saver_cpu.at(e) - saver_cpu.at(s) for s, e, _, _ in used)
    xvfb = sum(xvfb_cpu.at(e) - xvfb_cpu.at(s) for s, e, _, _ in used)
    return {
        "transitions": len(used),
        "seconds": seconds,
        "saver": own / seconds if seconds else float("nan"),
        "xvfb": xvfb / seconds if seconds else float("nan"),
        "per_transition_ms": 1000 * own / len(used) if used else float("nan"),
        "duration": statistics.median(e - s for s, e, _, _ in used) if used else float("nan"),
        "lead_in": statistics.median(1000 * li for _, _, _, li in used) if used else float("nan"),
        "frames": statistics.median(n for _, _, n, _ in used) if used else 0,
        "window": (saver_cpu.at(finish) - saver_cpu.at(begin)) / args.window,
    }


def enter_network_keeping_privileges():
    """As enter_private_network, but as the same user where that is allowed (root): perf then
    sees the kernel side of the saver too (page faults, the X connection), which it cannot from
    the user namespace enter_private_network makes."""
    if os.environ.get("IMAGESAVER_X11_PRIVATE") == "1":
        return
    try:
        usable = subprocess.run(["unshare", "-n", "true"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except (OSError, subprocess.SubprocessError):
        usable = False
    if usable:
        os.environ["IMAGESAVER_X11_PRIVATE"] = "1"
        sys.stdout.flush()
        os.execvp("unshare", ["unshare", "-n", sys.executable, *sys.argv])


def profile(server, exe, style, args, pictures):
    """perf record of the saver's whole process over the window, call graphs from DWARF (a
    Release build keeps no frame pointers), and the hottest functions of it printed."""
    os.makedirs(args.profile, exist_ok=True)
    data = os.path.join(args.profile, f"style-{style}.data")
    saver, process = start_saver(server, exe, style, args, pictures)
    try:
        time.sleep(args.warmup)
        subprocess.run(["perf", "record", "-q", "-F", "499", "--call-graph", "dwarf,16384",
                        "-p", str(process.pid), "-o", data, "--", "sleep", str(args.window)],
                       check=True, stdout=subprocess.DEVNULL)
    finally:
        saver.close()

    def report(*options):
        text = subprocess.run(["perf", "report", "-i", data, "--stdio", "-g", "none", *options],
                              check=True, capture_output=True, text=True).stdout
        return [line.rstrip() for line in text.splitlines()
                if line.strip() and not line.startswith("#")]

    print(f"\nstyle {style}: {args.width}x{args.height}, speed {args.speed}, "
          f"{args.window:g} s of the after build ({data})")
    print("  self time, 1 % and more:")
    for line in report("--no-children", "--percent-limit", "1", "-F", "overhead,dso,sym"):
        print("    " + line)
    print("  including callees, the saver's own functions, 3 % and more:")
    own = [line for line in report("--children", "--percent-limit", "3", "-F",
                                   "overhead_children,overhead,sym") if "imagesaver::" in line]
    for line in own[:30]:
        print("    " + line[:150])
    sys.stdout.flush()


# ---- the table --------------------------------------------------------------------------------

ROWS = [
    ("saver CPU/s in transitions", "saver", "{:.3f}"),
    ("Xvfb CPU/s in transitions", "xvfb", "{:.3f}"),
    ("saver CPU ms per transition", "per_transition_ms", "{:.0f}"),
    ("transition wall s", "duration", "{:.2f}"),
    ("  lead-in before the first frame, ms", "lead_in", "{:.0f}"),
    ("frames per transition", "frames", "{:.0f}"),
    ("saver window CPU/s (with loading)", "window", "{:.3f}"),
]


def median_of(runs, key):
    values = [r[key] for r in runs if r[key] == r[key]]
    return statistics.median(values) if values else float("nan")


def print_style(style, results, args):
    before, after = results["before"], results["after"]
    print(f"\nstyle {style}: {args.width}x{args.height}, speed {args.speed}, "
          f"medians of {len(before)} runs each (transitions counted: "
          f"{sum(r['transitions'] for r in before)} before, "
          f"{sum(r['transitions'] for r in after)} after)")
    print(f"  {'':<34} {'before':>9} {'after':>9} {'before/after':>13}")
    for label, key, fmt in ROWS:
        b, a = median_of(before, key), median_of(after, key)
        ratio = f"{b / a:.2f}x" if a and a == a and b == b else "-"
        print(f"  {label:<34} {fmt.format(b):>9} {fmt.format(a):>9} {ratio:>13}")
    print("  runs (saver CPU/s): before " +
          " ".join(f"{r['saver']:.3f}" for r in before) + " | after " +
          " ".join(f"{r['saver']:.3f}" for r in after))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--before")
    parser.add_argument("--after", required=True)
    parser.add_argument("--styles", default="6,84,118,129")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--speed", type=int, default=3)
    parser.add_argument("--size", default="3840x2160")
    parser.add_argument("--monitors", type=int, default=1,
                        help="monitors of --size side by side; the further ones get mirrors")
    parser.add_argument("--warmup", type=float, default=2.0)
    parser.add_argument("--window", type=float, default=10.0)
    parser.add_argument("--profile", metavar="FOLDER",
                        help="instead of comparing: record the after build with perf, per style")
    args = parser.parse_args()
    args.width, args.height = (int(v) for v in args.size.split("x"))
    if not args.before and not args.profile:
        parser.error("--before is needed to compare")
    styles = [int(s) for s in args.styles.replace(",", " ").split()]
    builds = {"before": os.path.abspath(args.before or args.after),
              "after": os.path.abspath(args.after)}

    if args.profile:
        enter_network_keeping_privileges()
    enter_private_network()  # the savers' single-instance guard meets no other saver
    if args.profile:
        print(f"profiled: {builds['after']}")
    else:
        print(f"before: {builds['before']}\nafter:  {builds['after']}")
    summary = []
    with tempfile.TemporaryDirectory(prefix="saver-cpu-") as folder:
        pictures = make_pictures(folder, args.width, args.height, 4)
        monitors = [(f"M{i}", args.width, args.height, i * args.width, 0)
                    for i in range(args.monitors)] if args.monitors > 1 else ()
        server = XServer(args.width * max(args.monitors, 1), args.height, monitors)
        try:
            if args.profile:
                for style in styles:
                    profile(server, builds["after"], style, args, pictures)
                return
            for style in styles:
                results = {"before": [], "after": []}
                for _ in range(args.rounds):
                    for name in ("before", "after"):  # alternating: both see the same machine
                        results[name].append(run_once(server, builds[name], style, args,
                                                      pictures))
                print_style(style, results, args)
                summary.append((style, results))
        finally:
            server.stop()

    shown = f"{args.width}x{args.height}"
    if args.monitors > 1:
        shown += f" x {args.monitors} monitors"
    print(f"\nsummary ({shown}, speed {args.speed}; medians; "
          "CPU seconds per second of transitions):")
    print(f"  {'style':>5} {'before':>8} {'after':>8} {'before/after':>13} "
          f"{'Xvfb before':>12} {'Xvfb after':>11}")
    for style, results in summary:
        b, a = median_of(results["before"], "saver"), median_of(results["after"], "saver")
        xb, xa = median_of(results["before"], "xvfb"), median_of(results["after"], "xvfb")
        print(f"  {style:>5} {b:>8.3f} {a:>8.3f} {b / a:>12.2f}x {xb:>12.3f} {xa:>11.3f}")


if __name__ == "__main__":
    main()
