#!/usr/bin/env python3
"""Heard, not assumed: runs the real saver (or a player) against a private PulseAudio server and
records the server's null sink with parec, then checks that the recording holds the tracks.

Usage: sound_check.py CASE SAVER
  CASE  mp3    one MP3 track through libmpegdll.so, then silence
        gst    one OGG track through the GStreamer media player, then silence
        order  MP3, WAV, MP3 in list order across both players, then silence
  SAVER the built saver executable (libmpegdll.so beside it)

Each track is a pure tone of its own pitch made with sox (and lame), so the recording tells
which track played when: every stretch of sound must match its track's duration, loudness and
pitch, in list order, and the list's end must be followed by silence."""

import array
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

WINDOW = 0.05  # seconds per loudness window
SILENCE_DB = -45.0  # below this a window counts as silent (full scale = 0 dB)


def run(*args, **kwargs):
    subprocess.run(args, check=True, **kwargs)


def make_tone(path, seconds, freq, volume):
    """A stereo 44.1 kHz tone; MP3 and OGG are encoded from the same WAV."""
    base, ext = os.path.splitext(path)
    wav = base + ("-source.wav" if ext != ".wav" else ".wav")
    run("sox", "-R", "-q", "-n", "-r", "44100", "-c", "2", "-b", "16", wav,
        "synth", str(seconds), "sine", str(freq), "vol", str(volume))
    if ext == ".mp3":
        run("lame", "--quiet", "-b", "128", wav, path)
    elif ext == ".ogg":
        run("sox", "-q", wav, "-C", "5", path)


def start_server(runtime):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime)
    env.pop("PULSE_SERVER", None)
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
         "--use-pid-file=no", "--system=no", "--log-target=stderr", "--log-level=error",
         "--load=module-null-sink sink_name=out rate=44100 channels=2",
         "--load=module-native-protocol-unix"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    socket = os.path.join(runtime, "pulse", "native")
    client = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime,
                  PULSE_SERVER="unix:" + socket)
    for _ in range(100):
        if server.poll() is not None:
            sys.exit("pulseaudio ended: " + server.stderr.read().decode(errors="replace"))
        if os.path.exists(socket) and subprocess.run(
                ["pactl", "info"], env=client, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL).returncode == 0:
            return server, client
        time.sleep(0.1)
    server.kill()
    sys.exit("pulseaudio did not start")


def stop(process, sig=signal.SIGTERM, wait=10):
    if process.poll() is None:
        process.send_signal(sig)
        try:
            process.wait(wait)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def read_wav(path):
    with wave.open(path, "rb") as w:
        channels, rate, width = w.getnchannels(), w.getframerate(), w.getsampwidth()
        frames = w.readframes(w.getnframes())
    if width != 2:
        sys.exit("unexpected sample width %d" % width)
    samples = array.array("h")
    samples.frombytes(frames[: len(frames) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    mono = samples[::channels]  # the left channel
    return mono, rate


def db(rms):
    return 20 * math.log10(rms / 32768) if rms > 0 else -200.0


def segments(mono, rate, pitches):
    """Stretches of sound as (start s, end s, rms, pitch Hz, track index): windows are told
    apart by loudness and by which track's pitch they hold, so two tracks that follow each
    other without a pause still count as two."""
    n = int(rate * WINDOW)
    labels, stats = [], []
    for i in range(0, len(mono) - n + 1, n):
        window = mono[i:i + n]
        rms = math.sqrt(sum(s * s for s in window) / n)
        crossings = sum(1 for x, y in zip(window, window[1:]) if (x < 0) != (y < 0))
        pitch = crossings / 2 / WINDOW
        label = None
        if db(rms) > SILENCE_DB:
            label = -1
            for k, freq in enumerate(pitches):
                if abs(pitch - freq) < freq * 0.12:
                    label = k
        labels.append(label)
        stats.append((rms, pitch))
    runs = []  # [label, first window, end window]
    for i, label in enumerate(labels):
        if runs and runs[-1][0] == label:
            runs[-1][2] = i + 1
        else:
            runs.append([label, i, i + 1])
    # A window or two where one sound ends and the next begins holds neither pitch cleanly.
    cleaned = []
    for run in runs:
        if run[0] is not None and run[2] - run[1] <= 2:
            continue
        if cleaned and cleaned[-1][0] == run[0]:
            cleaned[-1][2] = run[2]
        else:
            cleaned.append(run)
    result = []
    for label, a, b in cleaned:
        if label is None:
            continue
        part = stats[a:b]
        rms = math.sqrt(sum(r * r for r, _ in part) / len(part))
        # The median window: a window that lost samples to a short drop-out of a loaded machine
        # reads low and must not pull the track's pitch with it.
        pitches = sorted(p for _, p in part)
        pitch = pitches[len(pitches) // 2]
        result.append((a * WINDOW, b * WINDOW, rms, pitch, label))
    return result


CASES = {
    # (file name, seconds, pitch, volume) in list order
    "mp3": [("tone.mp3", 2.0, 440, 0.5)],
    "gst": [("tone.ogg", 2.0, 660, 0.5)],
    "order": [("first.mp3", 1.5, 440, 0.5), ("second.wav", 1.5, 880, 0.4),
              ("third.mp3", 1.5, 330, 0.5)],
}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit(__doc__)
    case, saver = sys.argv[1], os.path.abspath(sys.argv[2])
    tracks = CASES[case]
    for tool in ("pulseaudio", "parec", "pactl", "sox", "lame"):
        if not shutil.which(tool):
            sys.exit("missing %s: run scripts/install-deps.sh" % tool)
    if os.geteuid() == 0:
        print("note: pulseaudio runs as root here and warns about it", file=sys.stderr)
    work = tempfile.mkdtemp(prefix="sound-check-")
    os.chmod(work, 0o700)
    server = None
    try:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        for name, seconds, pitch, volume in tracks:
            make_tone(os.path.join(work, name), seconds, pitch, volume)
        os.symlink(saver, os.path.join(work, "Check"))
        with open(os.path.join(work, "Check.002"), "w") as f:
            f.write("[Set]\nPlayMusic=1\nRandomMusic=0\nLoopMusic=0\nImageInterval=1\n"
                    "MediaPlayerMp3=0\n[Pictures]\n[Music]\n")
            for name, *_ in tracks:
                f.write("%s=1\n" % os.path.join(work, name))

        server, env = start_server(runtime)
        env = dict(env, QT_QPA_PLATFORM="offscreen")
        recording = os.path.join(work, "recording.wav")
        parec = subprocess.Popen(["parec", "-d", "out.monitor", "--file-format=wav",
                                  "--rate=44100", "--channels=2", "--format=s16le", recording],
                                 env=env)
        # Recording has begun once silence reaches the file.
        for _ in range(100):
            if os.path.exists(recording) and os.path.getsize(recording) > 44100:
                break
            time.sleep(0.05)
        # The list plays once; the MP3 player notices an end at its next one-second poll.
        total = sum(t[1] for t in tracks) + 1.2 * len(tracks) + 2.5
        for attempt in range(6):
            started = time.monotonic()
            saver_run = subprocess.Popen([os.path.join(work, "Check"), "/s"], env=env, cwd=work)
            # A saver that ends at once, cleanly, met the instance guard of another saver of
            # this user (a test outside this one's lock); it is tried again after a while.
            try:
                if saver_run.wait(1.0) == 0:
                    print("another saver runs; trying again", file=sys.stderr)
                    time.sleep(2)
                    continue
            except subprocess.TimeoutExpired:
                pass
            break
        while time.monotonic() - started < total and saver_run.poll() is None:
            time.sleep(0.1)
        ended_early = saver_run.poll()
        stop(saver_run)
        time.sleep(0.3)
        stop(parec, signal.SIGINT)
        if ended_early is not None:
            sys.exit("the saver ended early with status %s" % ended_early)
        if saver_run.returncode != 0:
            sys.exit("the saver did not end cleanly: status %s" % saver_run.returncode)

        mono, rate = read_wav(recording)
        heard = segments(mono, rate, [t[2] for t in tracks])
        print("recorded %.1f s; heard:" % (len(mono) / rate))
        for a, b, rms, pitch, _ in heard:
            print("  %5.2f .. %5.2f s  %5.1f dB  %4.0f Hz" % (a, b, db(rms), pitch))
        failures = []
        if len(heard) != len(tracks):
            failures.append("heard %d stretches of sound, expected %d" % (len(heard), len(tracks)))
        if [h[4] for h in heard] != list(range(len(tracks))):
            failures.append("tracks heard in the order %s" % [h[4] for h in heard])
        for (a, b, rms, pitch, _), (name, seconds, freq, volume) in zip(heard, tracks):
            expected_db = db(volume * 32767 / math.sqrt(2))
            if abs((b - a) - seconds) > 0.25:
                failures.append("%s lasted %.2f s, not %.2f s" % (name, b - a, seconds))
            if abs(db(rms) - expected_db) > 2.0:
                failures.append("%s at %.1f dB, not %.1f dB" % (name, db(rms), expected_db))
            # Zero crossings over 50 ms windows tell the tracks apart (their tones lie a fifth or
            # more apart), not the tone to the hertz.
            if abs(pitch - freq) > freq * 0.05:
                failures.append("%s at %.0f Hz, not %d Hz" % (name, pitch, freq))
        if heard and len(mono) / rate - heard[-1][1] < 1.0:
            failures.append("no silence after the list ended")
        for f in failures:
            print("FAILED: " + f)
        print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
        return 1 if failures else 0
    finally:
        if server:
            stop(server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
