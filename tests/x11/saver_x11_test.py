#!/usr/bin/env python3
"""The saver on a real X server (Xvfb): the windows a user sees, driven through the real
executable. The offscreen Qt tests prove the rules; these prove the windows: placement on RandR
monitors, input through the X server, the hidden cursor, embedding into another program's
window, device pixels on a scaled desktop, and what happens without a display.

Run: IMAGESAVER_EXE=build/src/app/imagesaver python3 tests/x11/saver_x11_test.py [Class]
(ctest runs one class per test). IMAGESAVER_X11_SHOTS=folder keeps the screenshots as PNG.
"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsupport import (BLUE, GREEN, RED, WHITE, Saver, XServer, enter_private_network,  # noqa: E402
                      halves_bmp, noise_bmp, solid_bmp, wait_until)

STAYS = 0.8  # seconds an input is given to end the saver when it must not


def close_to(a, b, tolerance=8):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class SaverTestCase(unittest.TestCase):
    """One Xvfb and one staged saver per test, both gone at its end."""

    def server(self, width=800, height=600, monitors=(), resources=""):
        server = XServer(width, height, monitors, resources)
        self.addCleanup(server.stop)
        return server

    def saver(self, settings=None, pictures=None, caption=None):
        saver = Saver(settings or {}, pictures, caption)
        self.addCleanup(saver.close)
        return saver

    def window_of(self, server, process, count=1):
        """Waits for the process's mapped top-level windows; gives them sorted by x."""
        windows = wait_until(lambda: (len(server.windows_of(process.pid)) >= count or
                                      process.poll() is not None) and server.windows_of(process.pid))
        self.assertIsNone(process.poll(), "the saver ended before showing its window: " +
                          Saver.stderr_of(process))
        self.assertTrue(windows, "no window of the saver appeared")
        return sorted(windows, key=lambda w: w[1])

    def wait_for_colour(self, server, x, y, colour, timeout=10):
        found = wait_until(lambda: close_to(server.pixel(x, y), colour), timeout)
        self.assertTrue(found, f"({x}, {y}) is {server.pixel(x, y)}, not {colour}")

    def assert_ends(self, process, code=0, timeout=10):
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail("the saver did not end")
        self.assertEqual(process.returncode, code, Saver.stderr_of(process))

    def assert_runs(self, process, seconds=STAYS):
        time.sleep(seconds)
        self.assertIsNone(process.poll(), "the saver ended")


def moves(n):
    """n pointer moves, each its own motion event (X servers and Qt merge quick ones)."""
    args = []
    for _ in range(n):
        args += ["mousemove_relative", "--", "3", "2", "sleep", "0.03"]
    return args


class ExitRules(SaverTestCase):
    """The exit settings with real input: each row is a sequence of inputs, every one but the
    last must leave the saver running, the last must end it."""

    ROWS = [
        # name, settings, [(inputs, ends)]
        ("defaults: key", {}, [(moves(20), False), (["click", "2"], False),
                               (["key", "a"], True)]),
        ("defaults: left button", {}, [(["click", "1"], True)]),
        ("defaults: right button", {}, [(["click", "3"], True)]),
        ("mouse move: credit of six", {"MouseMove": 1},
         [(moves(4), False), (moves(25), True)]),
        ("only Esc", {"MouseMove": 1, "OnlyEscKeyExit": 1},
         [(["key", "a"], False), (["click", "1"], False), (moves(25), False),
          (["key", "Escape"], True)]),
        ("show cursor: mouse ignored, any key", {"MouseMove": 1, "ShowCursor": 1, "KeyboardPress": 0},
         [(moves(25), False), (["click", "1"], False), (["key", "b"], True)]),
        ("keyboard off", {"KeyboardPress": 0}, [(["key", "a"], False), (["click", "1"], True)]),
        ("nothing configured: any key", {"MousePress": 0, "KeyboardPress": 0},
         [(["click", "1"], False), (["key", "space"], True)]),
    ]

    def test_exit_rules(self):
        server = self.server(400, 300)
        picture = {"red.bmp": solid_bmp(400, 300, RED)}
        for name, settings, steps in self.ROWS:
            with self.subTest(name):
                saver = Saver(settings, picture)
                try:
                    server.xdotool("mousemove", "200", "150")
                    process = saver.start(server)
                    self.window_of(server, process)
                    self.wait_for_colour(server, 200, 150, RED)
                    blank = wait_until(server.cursor_is_blank, 3)
                    self.assertEqual(bool(blank), not settings.get("ShowCursor"), "cursor hidden")
                    for inputs, ends in steps:
                        server.xdotool(*inputs)
                        if ends:
                            self.assert_ends(process)
                        else:
                            self.assert_runs(process)
                    self.assertFalse(server.windows_of(process.pid))
                    self.assertFalse(server.cursor_is_blank(), "the cursor is back")
                finally:
                    saver.close()


class Windows(SaverTestCase):
    """Instances, preview embedding and the daemon's window."""

    def test_reveals_repainted_by_their_change_leave_no_trace(self):
        # Frames drawn from the previous one repaint only what changed: after each transition
        # between two plain pictures the window must show the new one whole, without a sliver
        # of the old. 93 is a criss-cross of bars, 84 a growing circle, 6 a wipe.
        for style in (93, 84, 6):
            with self.subTest(style=style):
                server = self.server()
                saver = self.saver({"useeffects": f"{style},", "EffectSpeed2": 3,
                                    "ImageInterval": 1},
                                   {"a.bmp": solid_bmp(800, 600, RED),
                                    "b.bmp": solid_bmp(800, 600, BLUE)})
                process = saver.start(server)
                self.window_of(server, process)
                whole = {colour: bytes(colour) * (800 * 600) for colour in (RED, BLUE)}
                seen = []

                def shows_the_other_whole():
                    shot = server.shot(0, 0, 800, 600)
                    for colour, pixels in whole.items():
                        if shot.rgb == pixels and (not seen or seen[-1] != colour):
                            seen.append(colour)
                    return len(seen) >= 3

                found = wait_until(shows_the_other_whole, 20, step=0.02)
                server.shot(0, 0, 800, 600).save(f"reveal-{style}")
                self.assertTrue(found, f"style {style}: whole pictures seen: {seen}")
                process.terminate()
                self.assert_ends(process)
                saver.close()
                server.stop()

    def test_second_instance_ends_at_once(self):
        server = self.server()
        saver = self.saver({}, {"red.bmp": solid_bmp(800, 600, RED)})
        first = saver.start(server)
        self.window_of(server, first)
        for args in (["/s"], ["/p", "0"], ["/c"]):
            second = saver.start(server, args)
            self.assert_ends(second)
        self.assertIsNone(first.poll())
        first.terminate()
        self.assert_ends(first)

    def test_preview_draws_only_inside_its_host_and_follows_it(self):
        for form in ("decimal", "0x", "$"):
            with self.subTest(form):
                server = XServer(400, 300)
                saver = Saver({"BackgroundColor": 0xFF0000}, {"red.bmp": solid_bmp(200, 150, RED)})
                try:
                    host = server.host_window(50, 40, 200, 150)
                    wid = {"decimal": str(host.id), "0x": hex(host.id), "$": f"${host.id:x}"}[form]
                    process = saver.start(server, ["/p", wid])
                    self.wait_for_colour(server, 150, 115, RED)
                    shot = server.shot()
                    shot.save("preview-" + form.replace("$", "dollar"))
                    # The picture, padded by the preview's rule (a margin of one pixel at the
                    # top left), covers the host; none of the host's own green is left.
                    for x, y in ((51, 41), (248, 188)):
                        self.assertTrue(close_to(shot.pixel(x, y), RED), (x, y, shot.pixel(x, y)))
                    for x, y in ((50, 40), (249, 189), (50, 189), (249, 40)):
                        self.assertNotEqual(shot.pixel(x, y), GREEN, (x, y))
                    for x, y in ((49, 39), (250, 190), (300, 250), (10, 10)):  # outside
                        self.assertEqual(shot.pixel(x, y), WHITE, (x, y))
                    self.assertFalse(server.windows_of(process.pid), "a top-level window")
                    # The host grows: the preview follows (the new part is the show's backdrop,
                    # blue, not the host's own green).
                    host.configure(width=300, height=220)
                    server.display.sync()
                    self.wait_for_colour(server, 345, 255, BLUE)
                    child = host.query_tree().children[0].get_geometry()
                    self.assertEqual((child.x, child.y, child.width, child.height), (0, 0, 300, 220))
                    host.destroy()
                    server.display.sync()
                    self.assert_ends(process)
                finally:
                    saver.close()
                    server.stop()

    def test_preview_of_a_missing_window_ends_at_once(self):
        server = self.server()
        saver = self.saver({}, {"red.bmp": solid_bmp(100, 100, RED)})
        for wid in ("999999", "0x7ffffff0"):
            process = saver.start(server, ["/p", wid])
            self.assert_ends(process, timeout=10)
            self.assertFalse(server.windows_of(process.pid))
        self.assertEqual(server.pixel(400, 300), WHITE)

    def test_static_preview_fills_the_host_from_its_corner(self):
        server = self.server(300, 200)
        # A plain file name is found beside the settings file.
        saver = self.saver({"Build_UseStaticPreview": 1, "Build_StaticImage": "static.bmp"})
        saver.file("static.bmp", solid_bmp(152, 112, GREEN))
        host = server.host_window(20, 30, 152, 112, colour=RED)
        process = saver.start(server, ["/p", hex(host.id)])
        self.wait_for_colour(server, 95, 85, GREEN)
        shot = server.shot()
        shot.save("static-preview")
        for x in (20, 21, 23, 24, 100, 168, 171):
            for y in (30, 31, 33, 34, 80, 138, 141):
                self.assertEqual(shot.pixel(x, y), GREEN, (x, y))
        self.assertEqual(shot.pixel(19, 29), WHITE)
        self.assertEqual(shot.pixel(172, 142), WHITE)
        host.destroy()
        server.display.sync()
        self.assert_ends(process)

    def test_daemon_window(self):
        # With "/s" and, as a daemon may start it, with no argument at all.
        for args in (["/s"], []):
            with self.subTest(" ".join(args) or "no argument"):
                server = XServer(400, 300)
                saver = Saver({}, {"red.bmp": solid_bmp(320, 240, RED)})
                try:
                    host = server.host_window(40, 30, 320, 240)
                    process = saver.start(server, args, {"XSCREENSAVER_WINDOW": hex(host.id)})
                    self.wait_for_colour(server, 200, 150, RED)
                    shot = server.shot()
                    shot.save("daemon-" + (args[0][1:] if args else "none"))
                    self.assertTrue(close_to(shot.pixel(40, 30), RED))
                    self.assertTrue(close_to(shot.pixel(359, 269), RED))
                    self.assertEqual(shot.pixel(39, 29), WHITE)
                    self.assertEqual(shot.pixel(360, 270), WHITE)
                    self.assertFalse(server.windows_of(process.pid), "a window of its own")
                    if args:
                        process.terminate()
                    else:
                        host.destroy()
                        server.display.sync()
                    self.assert_ends(process)
                finally:
                    saver.close()
                    server.stop()


# The primary monitor right of a smaller one: the desk's corner is not the primary's.
OFF_ORIGIN = [("P", 800, 600, 640, 0), ("L", 640, 480, 0, 0)]


class Monitors(SaverTestCase):
    def test_span_covers_the_bounding_box_of_all_monitors(self):
        layouts = [
            ("primary off the origin", 1440, 600, OFF_ORIGIN),
            ("primary at the origin, a taller one right", 1440, 700,
             [("P", 800, 600, 0, 0), ("R", 640, 700, 800, 0)]),
        ]
        for name, width, height, monitors in layouts:
            with self.subTest(name):
                server = XServer(width, height, monitors)
                saver = Saver({"ImageSameMonitor": 0},
                              {"halves.bmp": halves_bmp(width, height, RED, BLUE)})
                try:
                    process = saver.start(server)
                    windows = self.window_of(server, process)
                    self.assertEqual([w[1:] for w in windows], [(0, 0, width, height)])
                    self.wait_for_colour(server, width - 100, height // 2, BLUE)
                    shot = server.shot()
                    shot.save("span-" + name.split(",")[0].replace(" ", "-"))
                    for x, y in ((0, 0), (100, height // 2), (639, 479), (100, height - 1)):
                        self.assertTrue(close_to(shot.pixel(x, y), RED), (x, y, shot.pixel(x, y)))
                    for x, y in ((width - 1, height - 1), (width - 1, 0), (800, height - 1)):
                        self.assertTrue(close_to(shot.pixel(x, y), BLUE), (x, y, shot.pixel(x, y)))
                    server.xdotool("mousemove", "100", "100", "key", "a")
                    self.assert_ends(process)
                finally:
                    saver.close()
                    server.stop()

    def test_mirror_on_the_other_monitor(self):
        server = self.server(1440, 600, OFF_ORIGIN)
        saver = self.saver({"ImageSameMonitor": 1}, {"halves.bmp": halves_bmp(800, 600, RED, BLUE)})
        process = saver.start(server)
        windows = self.window_of(server, process, 2)
        self.assertEqual([w[1:] for w in windows], [(0, 0, 640, 480), (640, 0, 800, 600)])
        self.wait_for_colour(server, 600, 240, BLUE)
        shot = server.shot()
        shot.save("mirror-off-origin")
        for x, y, colour in ((700, 300, RED), (1400, 300, BLUE), (20, 20, RED), (300, 470, RED),
                             (340, 10, BLUE), (630, 470, BLUE)):
            self.assertTrue(close_to(shot.pixel(x, y), colour), (x, y, shot.pixel(x, y)))
        self.assertEqual(shot.pixel(100, 500), WHITE)  # below the smaller monitor: no monitor
        # A click on the mirror ends the saver as well.
        server.xdotool("mousemove", "300", "200", "click", "1")
        self.assert_ends(process)

    def test_mirror_costs_nothing_at_rest(self):
        server = self.server(3840, 1080, [("A", 1920, 1080, 0, 0), ("B", 1920, 1080, 1920, 0)])
        saver = self.saver({"ImageSameMonitor": 1}, {"red.bmp": solid_bmp(1920, 1080, RED)})
        process = saver.start(server)
        self.window_of(server, process, 2)
        self.wait_for_colour(server, 2880, 540, RED)
        time.sleep(1.0)
        before, start = saver.cpu_seconds(), time.monotonic()
        time.sleep(3.0)
        share = (saver.cpu_seconds() - before) / (time.monotonic() - start)
        # A picture at rest with a 1920 x 1080 mirror: < 1 % of a core when only new frames are
        # copied; copying every 25 ms cost about 17 %. The bound leaves room for a busy machine.
        self.assertLess(share, 0.05, f"{share:.1%} of a core at rest")
        process.terminate()
        self.assert_ends(process)


class HiDpi(SaverTestCase):
    SCALED = [("QT_SCALE_FACTOR=2", {"QT_SCALE_FACTOR": "2"}, ""),
              ("Xft.dpi: 192", {}, "Xft.dpi: 192\n")]

    @staticmethod
    def doubled_share(shot):
        """The share of aligned 2 x 2 blocks whose four pixels are equal."""
        same = total = 0
        for y in range(0, shot.height - 1, 2):
            for x in range(0, shot.width - 1, 2):
                p = shot.pixel(shot.x + x, shot.y + y)
                total += 1
                same += (p == shot.pixel(shot.x + x + 1, shot.y + y) ==
                         shot.pixel(shot.x + x, shot.y + y + 1) ==
                         shot.pixel(shot.x + x + 1, shot.y + y + 1))
        return same / total

    def caption_height(self, server, env):
        saver = Saver({}, {"black.bmp": solid_bmp(800, 600, (0, 0, 0))},
                      caption={"Position": 4, "FontName": "DejaVu Sans", "FontSize": 20,
                               "FontColor": 0xFFFFFF, "FontBold": 1})
        try:
            process = saver.start(server, env=env)
            self.window_of(server, process)

            def rows():
                shot = server.shot(0, 0, 800, 200)
                lit = [y for y in range(200)
                       if any(shot.rgb[(y * 800 + x) * 3] > 128 for x in range(0, 800))]
                # A window mapped but not yet painted shows the white desktop: the caption is
                # there once the picture's black is below it.
                return lit and lit[-1] < 150 and (shot, lit)

            found = wait_until(rows, 10)
            self.assertTrue(found, "no caption")
            shot, lit = found
            return lit[-1] - lit[0] + 1, shot
        finally:
            saver.close()

    def test_photos_at_device_resolution(self):
        for name, env, resources in self.SCALED:
            with self.subTest(name):
                server = XServer(800, 600, (), resources)
                saver = Saver({}, {"noise.bmp": noise_bmp(800, 600)})
                try:
                    process = saver.start(server, env=env)
                    windows = self.window_of(server, process)
                    self.assertEqual(windows[0][1:], (0, 0, 800, 600))
                    # Until the first paint the window shows the white desktop (a uniform area);
                    # a pixel-doubled picture never gets there.
                    wait_until(lambda: self.doubled_share(server.shot(300, 200, 100, 80)) < 0.05)
                    shot = server.shot(200, 150, 400, 300)
                    shot.save("hidpi-" + name.split("=")[0].split(":")[0].replace(".", "-"))
                    self.assertLess(self.doubled_share(shot), 0.05, "the picture is pixel-doubled")
                    process.terminate()
                    self.assert_ends(process)
                finally:
                    saver.close()
                    server.stop()

    def test_foreign_windows_filled_at_scale_2(self):
        # The host's size is in device pixels: the preview and the daemon's show fill it all.
        for name, args, env in (("preview", ["/p"], {}), ("daemon", ["/s"], {"XSCREENSAVER_WINDOW": ""})):
            with self.subTest(name):
                server = XServer(400, 300)
                saver = Saver({}, {"noise.bmp": noise_bmp(320, 240)})
                try:
                    host = server.host_window(40, 30, 320, 240)
                    extra = {"QT_SCALE_FACTOR": "2"}
                    if "XSCREENSAVER_WINDOW" in env:
                        extra["XSCREENSAVER_WINDOW"] = hex(host.id)
                    else:
                        args = args + [hex(host.id)]
                    process = saver.start(server, args, extra)
                    wait_until(lambda: self.doubled_share(server.shot(150, 100, 100, 80)) < 0.05)
                    shot = server.shot(40, 30, 320, 240)
                    shot.save("hidpi-" + name)
                    green = sum(shot.pixel(x, y) == GREEN for y in range(30, 270, 4)
                                for x in range(40, 360, 4))
                    self.assertEqual(green, 0, "the host shows through")
                    self.assertLess(self.doubled_share(shot), 0.05, "the picture is pixel-doubled")
                    self.assertFalse(server.windows_of(process.pid))
                    host.destroy()
                    server.display.sync()
                    self.assert_ends(process)
                finally:
                    saver.close()
                    server.stop()

    def test_caption_keeps_its_physical_size(self):
        server = self.server()
        plain, shot = self.caption_height(server, {})
        shot.save("caption-scale-1")
        scaled, shot = self.caption_height(server, {"QT_SCALE_FACTOR": "2"})
        shot.save("caption-scale-2")
        self.assertGreater(plain, 10)
        self.assertAlmostEqual(scaled / plain, 2.0, delta=0.3)


class NoDisplay(SaverTestCase):
    def test_without_a_display_one_line_and_a_failure_code(self):
        saver = self.saver({}, {"red.bmp": solid_bmp(10, 10, RED)})
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XSCREENSAVER_WINDOW")}
        for name, extra in (("nothing set", {}), ("no server at DISPLAY", {"DISPLAY": ":2999"}),
                            ("xcb asked for", {"QT_QPA_PLATFORM": "xcb"})):
            for args in (["/s"], ["/c"], ["/p", "12"]):
                with self.subTest(name=name, args=args):
                    process = saver.start(None, args, dict(env, **extra))
                    try:
                        process.wait(20)
                    except subprocess.TimeoutExpired:
                        self.fail("the saver did not end")
                    message = Saver.stderr_of(process)
                    self.assertEqual(process.returncode, 1, message)
                    self.assertEqual(len(message.strip().splitlines()), 1, message)
                    self.assertIn("no display to show on", message)


    def test_a_platform_that_needs_no_display_still_runs(self):
        saver = self.saver({}, {"red.bmp": solid_bmp(10, 10, RED)})
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XSCREENSAVER_WINDOW")}
        process = saver.start(None, ["/s"], dict(env, QT_QPA_PLATFORM="offscreen"))
        self.assert_runs(process, 1.5)
        process.terminate()
        self.assert_ends(process)


if __name__ == "__main__":
    if not os.path.isfile(os.environ.get("IMAGESAVER_EXE", "")):
        sys.exit("IMAGESAVER_EXE must name the built saver")
    enter_private_network()
    unittest.main()
