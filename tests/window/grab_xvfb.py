#!/usr/bin/env python3
"""Cuts a rectangle out of the screen of an Xvfb started with -fbdir, as a PNG.

grab_xvfb.py FBDIR/Xvfb_screen0 X Y WIDTH HEIGHT OUT.png
Xvfb keeps its screen in that file as an X window dump (XWD); only the 24-bit TrueColor screens
Xvfb makes (32 bits a pixel) are read. Exit 1 when the rectangle is not on the screen.
"""
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from compare_png import write_png  # noqa: E402


def main():
    if len(sys.argv) != 7:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    path, x, y, w, h, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    data = Path(path).read_bytes()
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    width, height, byte_order, bits_per_pixel, bytes_per_line = (
        fields[4], fields[5], fields[7], fields[11], fields[12])
    colours = fields[19]
    masks = fields[14:17]
    if version != 7 or bits_per_pixel != 32:
        print(f"{path}: not a 32-bit XWD screen (version {version}, {bits_per_pixel} bits)",
              file=sys.stderr)
        return 1
    if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > width or y + h > height:
        print(f"{path}: {w}x{h}+{x}+{y} is not within the {width}x{height} screen", file=sys.stderr)
        return 1
    pixels = header_size + 12 * colours
    order = "<" if byte_order == 0 else ">"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for row in range(y, y + h):
        start = pixels + row * bytes_per_line + 4 * x
        values = struct.unpack(f"{order}{w}I", data[start:start + 4 * w])
        rows.append(bytes(
            (v & m) >> s for v in values for m, s in zip(masks, shifts)))
    write_png(out, w, h, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
