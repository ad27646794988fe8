#!/usr/bin/python3
"""Records what an X display shows for a while: an animated WebP of the whole run and a contact
sheet of evenly spaced moments, both scaled down. Used by run-demo.sh to show the demo on a
machine without a screen.

usage: record-screen.py SECONDS OUT_DIR   (the display is $DISPLAY)
"""
import os
import sys
import time

from PIL import Image, ImageDraw
from Xlib import X, display

FRAMES_PER_SECOND = 8
FRAME_WIDTH = 640
SHEET_COLUMNS, SHEET_ROWS = 4, 3


def grab(screen):
    root = screen.root
    width, height = screen.width_in_pixels, screen.height_in_pixels
    raw = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
    picture = Image.frombytes("RGB", (width, height), raw, "raw", "BGRX")
    return picture.resize((FRAME_WIDTH, FRAME_WIDTH * height // width), Image.BILINEAR)


def contact_sheet(frames, times):
    tile_w, tile_h = frames[0].size
    tile_w, tile_h = tile_w // 2, tile_h // 2
    count = SHEET_COLUMNS * SHEET_ROWS
    picks = [round(i * (len(frames) - 1) / (count - 1)) for i in range(count)]
    sheet = Image.new("RGB", (SHEET_COLUMNS * tile_w, SHEET_ROWS * tile_h), "black")
    draw = ImageDraw.Draw(sheet)
    for slot, index in enumerate(picks):
        x, y = (slot % SHEET_COLUMNS) * tile_w, (slot // SHEET_COLUMNS) * tile_h
        sheet.paste(frames[index].resize((tile_w, tile_h), Image.BILINEAR), (x, y))
        draw.text((x + 4, y + 4), f"{times[index]:.1f} s", fill="white")
    return sheet


def main():
    seconds, out_dir = float(sys.argv[1]), sys.argv[2]
    screen = display.Display().screen()
    frames, times = [], []
    start = time.monotonic()
    while (now := time.monotonic() - start) < seconds:
        frames.append(grab(screen))
        times.append(now)
        time.sleep(max(0.0, (len(frames) / FRAMES_PER_SECOND) - (time.monotonic() - start)))
    os.makedirs(out_dir, exist_ok=True)
    animation = os.path.join(out_dir, "demo.webp")
    durations = [round(1000 * (b - a)) for a, b in zip(times, times[1:] + [times[-1] + 0.125])]
    frames[0].save(animation, save_all=True, append_images=frames[1:], duration=durations,
                   loop=0, quality=70, method=4)
    sheet = os.path.join(out_dir, "demo-contact-sheet.png")
    contact_sheet(frames, times).save(sheet)
    print(animation)
    print(sheet)


if __name__ == "__main__":
    main()
