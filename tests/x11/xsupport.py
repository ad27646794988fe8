"""Support for the end-to-end tests on a real X server: an Xvfb of our own, a staged saver, the
windows and pixels on screen, and pictures made on the spot.

Every test starts its own Xvfb on a free display and stops it by its pid. The test
program runs in a network namespace of its own when unshare allows it, so the single-instance
guard (an abstract unix socket) of its savers never meets the savers of another test program
running in parallel, nor a saver running on the developer's desktop.
"""

import fcntl
import os
import random
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from Xlib import X, display as xdisplay

SAVER = os.environ.get("IMAGESAVER_EXE", "")
SHOTS = os.environ.get("IMAGESAVER_X11_SHOTS", "")  # a folder: keep screenshots as PNG

WHITE = (255, 255, 255)
RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)


def wait_until(condition, timeout=10.0, step=0.05):
    """Polls condition until it gives a true value (returned) or the time is up (None)."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


def enter_private_network():
    """Runs this test program again in a network namespace of its own (when unshare can make
    one), so the savers it starts share one single-instance guard among themselves and none
    with savers elsewhere on the machine. X clients still reach Xvfb by its socket file."""
    if os.environ.get("IMAGESAVER_X11_PRIVATE") == "1":
        return
    os.environ["IMAGESAVER_X11_PRIVATE"] = "1"
    try:
        usable = subprocess.run(["unshare", "-rn", "true"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except (OSError, subprocess.SubprocessError):
        usable = False
    if usable:
        sys.stdout.flush()
        os.execvp("unshare", ["unshare", "-rn", sys.executable, *sys.argv])


# ---- pictures -----------------------------------------------------------------------------

def bmp(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b), or pixel is a bytes object of r, g, b rows."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        if isinstance(pixel, (bytes, bytearray)):
            rgb = pixel[y * width * 3:(y + 1) * width * 3]
            row = bytearray(rgb)
            row[0::3], row[2::3] = rgb[2::3], rgb[0::3]  # to b, g, r
        else:
            row = bytearray()
            for x in range(width):
                r, g, b = pixel(x, y)
                row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * (row_size - width * 3))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def solid_bmp(width, height, colour):
    return bmp(width, height, bytes(colour) * (width * height))


def halves_bmp(width, height, left, right):
    """Left half one colour, right half another."""
    row = bytes(left) * (width // 2) + bytes(right) * (width - width // 2)
    return bmp(width, height, row * height)


def noise_bmp(width, height, seed=1):
    """Fine detail: every pixel its own colour, so a pixel-doubled copy shows at once."""
    return bmp(width, height, random.Random(seed).randbytes(width * height * 3))


def write_png(path, width, height, rgb):
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# ---- the X server -------------------------------------------------------------------------

class Screenshot:
    def __init__(self, x, y, width, height, bgrx):
        self.x, self.y, self.width, self.height = x, y, width, height
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
        self.rgb = bytes(rgb)

    def pixel(self, x, y):
        """The colour at screen coordinates (x, y)."""
        i = ((y - self.y) * self.width + (x - self.x)) * 3
        return tuple(self.rgb[i:i + 3])

    def save(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            write_png(os.path.join(SHOTS, name + ".png"), self.width, self.height, self.rgb)


class XServer:
    """An Xvfb of our own. monitors: [(name, width, height, x, y)], the first one primary."""

    def __init__(self, width, height, monitors=(), resources=""):
        self.process = None
        self.lock = None
        for _ in range(50):
            if self._start(width, height):
                break
        else:
            raise RuntimeError("Xvfb did not start")
        self.env = {"DISPLAY": self.name}
        for i, (name, w, h, x, y) in enumerate(monitors):
            # The primary monitor takes the screen's output, so no monitor of the whole screen
            # is left over; the others are monitors without an output.
            self.run(["xrandr", "--setmonitor", ("*" if i == 0 else "") + name,
                      f"{w}/{w // 4}x{h}/{h // 4}+{x}+{y}", "screen" if i == 0 else "none"])
        if resources:
            subprocess.run(["xrdb", "-merge", "-"], input=resources.encode(), env=self.child_env(),
                           check=True, timeout=20)
        self.display = xdisplay.Display(self.name)
        self.root = self.display.screen().root
        self.display.xfixes_query_version()  # XFixes answers only once the version is agreed
        self.width, self.height = width, height

    def _start(self, width, height):
        """Starts Xvfb on a display number nobody uses. Xvfb's own choice (-displayfd) cannot be
        trusted here: in another network namespace it sees none of the sockets of the servers
        outside. A lock file of our own keeps two tests off one number; the X server's lock file
        and socket tell of any other server."""
        number = random.randrange(200, 2000)
        lock = open(f"/tmp/.imagesaver-x11-{number}.lock", "w")
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            lock.close()
            return False
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            lock.close()
            return False
        read_end, write_end = os.pipe()
        process = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-wr", "-screen", "0", f"{width}x{height}x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        ready = b""
        try:
            end = time.monotonic() + 20
            while not ready.endswith(b"\n") and time.monotonic() < end:
                readable, _, _ = select.select([read_end], [], [], 0.5)
                if readable:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        break  # the server ended
                    ready += chunk
        finally:
            os.close(read_end)
        if not ready.strip():
            if process.poll() is None:
                process.kill()
            process.wait()
            lock.close()
            return False
        self.process, self.lock, self.name = process, lock, f":{number}"
        return True

    def child_env(self, extra=None):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XSCREENSAVER_WINDOW",
                            "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                            "QT_ENABLE_HIGHDPI_SCALING", "XAUTHORITY")}
        env.update(self.env)
        env.update(extra or {})
        return env

    def run(self, command):
        subprocess.run(command, env=self.child_env(), check=True, timeout=20,
                       stdout=subprocess.DEVNULL)

    def xdotool(self, *args):
        self.run(["xdotool", *args])

    def stop(self):
        if getattr(self, "display", None):
            try:
                self.display.close()
            except Exception:  # the server may be gone already
                pass
            self.display = None
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.lock:
            self.lock.close()
            self.lock = None

    def shot(self, x=0, y=0, width=None, height=None):
        width = self.width - x if width is None else width
        height = self.height - y if height is None else height
        image = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Screenshot(x, y, width, height, image.data)

    def pixel(self, x, y):
        return self.shot(x, y, 1, 1).pixel(x, y)

    def windows_of(self, pid):
        """The mapped top-level windows of a process: [(window, x, y, width, height)]."""
        pid_atom = self.display.intern_atom("_NET_WM_PID")
        found = []
        for w in self.root.query_tree().children:
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                prop = w.get_full_property(pid_atom, X.AnyPropertyType)
                if prop is None or int(prop.value[0]) != pid:
                    continue
                g = w.get_geometry()
                found.append((w, g.x, g.y, g.width, g.height))
            except Exception:  # a window that went away meanwhile
                continue
        return found

    def host_window(self, x, y, width, height, colour=GREEN):
        """A window of another program (a preview area, a daemon's window), mapped."""
        screen = self.display.screen()
        pixel = screen.default_colormap.alloc_color(*(c * 257 for c in colour)).pixel
        w = self.root.create_window(x, y, width, height, 0, screen.root_depth,
                                    background_pixel=pixel,
                                    event_mask=X.StructureNotifyMask)
        w.map()
        self.display.sync()
        return w

    def cursor_is_blank(self):
        image = self.display.xfixes_get_cursor_image(self.root)
        return image.width == 0 or not any(p >> 24 for p in image.cursor_image)


# ---- the saver ----------------------------------------------------------------------------

class Saver:
    """A saver staged as an author ships it: the executable under the name "Test" beside
    "Test.002" and its pictures, in a temporary folder with its own registry stand-in."""

    def __init__(self, settings, pictures=None, caption=None):
        self.folder = tempfile.mkdtemp(prefix="saver-x11-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.exe = os.path.join(self.folder, "Test")
        os.symlink(os.path.abspath(SAVER), self.exe)
        # Quick transitions (one frame), a long rest, no music; the first entry of a key counts.
        values = {"PlayMusic": 0, "EffectSpeed2": 1, "ImageInterval": 60, "useeffects": "",
                  "ImageSize": 0, "BackgroundColor": 0}
        values.update(settings)
        lines = ["[Set]"] + [f"{k}={v}" for k, v in values.items()]
        lines += ["[Caption]"]
        lines += [f"{k}={v}" for k, v in (caption or {"Position": 0}).items()]
        lines += ["[Pictures]"]
        for name, data in (pictures or {}).items():
            path = self.file(name, data)
            lines.append(f"{path}=1")
        with open(os.path.join(self.folder, "Test.002"), "w") as f:
            f.write("\r\n".join(lines) + "\r\n")
        self.process = None
        self.others = []

    def file(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def start(self, server, args=("/s",), env=None):
        base = server.child_env(env) if server else dict(env or {})
        base["XDG_RUNTIME_DIR"] = self.runtime
        base["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
        log = os.path.join(self.folder, f"stderr-{len(self.others) + (self.process is not None)}.txt")
        with open(log, "wb") as err:
            process = subprocess.Popen([self.exe, *args], env=base,
                                       stdout=subprocess.DEVNULL, stderr=err, cwd=self.folder)
        process.log = log
        if self.process is None:
            self.process = process
        else:
            self.others.append(process)
        return process

    @staticmethod
    def stderr_of(process):
        with open(process.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def cpu_seconds(self, process=None):
        pid = (process or self.process).pid
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def close(self):
        for process in [self.process] + self.others:
            if process is None:
                continue
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
