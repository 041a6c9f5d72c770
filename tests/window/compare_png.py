#!/usr/bin/env python3
"""Compares two PNG screenshots pixel by pixel, allowing anti-aliased edges to differ.

compare_png.py A.png B.png [--tolerance N] [--edges FRACTION] [--apart FRACTION] [--diff OUT.png]
A pixel differs when any channel is more than N apart (default 24). It is an edge when its colour
lies within N of the range of colours the other picture has around it: the same edge, sampled or
smoothed a little differently. The pictures match when they have the same size, at most --edges
of their pixels differ (default 0.05) and at most --apart of them differ without being edges
(default 0.001). Prints the figures; exit 0 on a match, 1 otherwise. --diff writes the pixels that differ
over A in grey: edges in yellow, the rest in red.
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    """Width, height and RGB rows of an 8-bit, non-interlaced PNG (grey, RGB or RGBA)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or interlace or not channels:
        raise ValueError(f"{path}: only 8-bit grey, RGB or RGBA PNGs without interlacing")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        bpp = channels
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prior[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prior[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prior[i]
                c = prior[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        prior = line
        if channels == 1:
            rows.append(bytes(v for g in line for v in (g, g, g)))
        elif channels == 4:
            rows.append(bytes(v for i, v in enumerate(line) if i % 4 != 3))
        else:
            rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--tolerance", type=int, default=24)
    ap.add_argument("--edges", type=float, default=0.05)
    ap.add_argument("--apart", type=float, default=0.001)
    ap.add_argument("--diff")
    o = ap.parse_args()
    wa, ha, ra = read_png(o.a)
    wb, hb, rb = read_png(o.b)
    if (wa, ha) != (wb, hb):
        print(f"{o.a}: {wa}x{ha} against {wb}x{hb}")
        return 1
    def near(row_x, y, x, rows, limit):
        """Whether the colour row_x lies, channel by channel, within limit of the range rows has
        around (x, y): a pixel of an edge smoothed differently blends the colours either side."""
        for ch in range(3):
            low, high = 255, 0
            for yy in (y - 1, y, y + 1):
                if 0 <= yy < ha:
                    r = rows[yy]
                    for xx in (x - 3, x, x + 3):
                        if 0 <= xx < len(r):
                            low, high = min(low, r[xx + ch]), max(high, r[xx + ch])
            if not low - limit <= row_x[ch] <= high + limit:
                return False
        return True

    differ, apart, worst, total, marked = 0, 0, 0, 0, []
    pixels = wa * ha
    for y, (row_a, row_b) in enumerate(zip(ra, rb)):
        # Without a picture of the differences to make, a plain mismatch is known early.
        if not o.diff and (differ > o.edges * pixels or apart > o.apart * pixels):
            print(f"{o.a}: more than {differ} of {pixels} pixels differ by more than "
                  f"{o.tolerance} ({differ / pixels:.3%}), {apart} of them not along an edge")
            return 1
        out = bytearray()
        for x in range(0, len(row_a), 3):
            d = max(abs(row_a[x] - row_b[x]), abs(row_a[x + 1] - row_b[x + 1]),
                    abs(row_a[x + 2] - row_b[x + 2]))
            total += d
            worst = max(worst, d)
            edge = True
            if d > o.tolerance:
                differ += 1
                edge = (near(row_a[x:x + 3], y, x, rb, o.tolerance) or
                        near(row_b[x:x + 3], y, x, ra, o.tolerance))
                apart += not edge
            if o.diff:
                grey = (row_a[x] + row_a[x + 1] + row_a[x + 2]) // 6 + 100
                out += (bytes((grey, grey, grey)) if d <= o.tolerance else
                        bytes((255, 200, 0)) if edge else bytes((255, 0, 0)))
        marked.append(out)
    if o.diff:
        write_png(o.diff, wa, ha, marked)
    print(f"{o.a}: {differ} of {pixels} pixels differ by more than {o.tolerance} "
          f"({differ / pixels:.3%}), {apart} of them not along an edge ({apart / pixels:.3%}); "
          f"mean difference {total / pixels:.3f}, largest {worst}")
    return 0 if differ <= o.edges * pixels and apart <= o.apart * pixels else 1


if __name__ == "__main__":
    sys.exit(main())
