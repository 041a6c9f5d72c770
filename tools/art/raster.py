"""A small anti-aliased vector rasteriser and PNG writer, standard library only.

Shapes become polygons (in local coordinates, mapped by the canvas' affine transform) and are
filled scanline by scanline: each pixel row is sampled on SUB sub-scanlines, and every span is
covered exactly along x, so edges come out smooth. Solid interior runs are written as byte slices,
which keeps flat-coloured art fast in pure Python.
"""

import math
import struct
import zlib
from itertools import accumulate

SUB = 5  # sub-scanlines per pixel row


def rgba(colour, alpha=None):
    """'#rrggbb', '#rrggbbaa' or a tuple -> (r, g, b, a)."""
    if isinstance(colour, tuple):
        col = colour if len(colour) == 4 else colour + (255,)
    else:
        s = colour.lstrip("#")
        col = (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), int(s[6:8], 16) if len(s) == 8 else 255)
    if alpha is not None:
        col = col[:3] + (int(round(alpha * 255)),)
    return col


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def _area(pts):
    s = 0.0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        s += x0 * y1 - x1 * y0
    return s * 0.5


def ellipse_pts(cx, cy, rx, ry, n, a0=0.0, a1=2 * math.pi):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / n), cy + ry * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n)]


def arc_pts(cx, cy, rx, ry, a0, a1, n=24):
    """Open polyline along an ellipse from angle a0 to a1 (degrees, y down, 0 = +x)."""
    r0, r1 = math.radians(a0), math.radians(a1)
    return [(cx + rx * math.cos(r0 + (r1 - r0) * i / n), cy + ry * math.sin(r0 + (r1 - r0) * i / n))
            for i in range(n + 1)]


def rrect_pts(x, y, w, h, r, seg=6):
    r = max(0.0, min(r, w / 2, h / 2))
    if r <= 0:
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    pts = []
    for cx, cy, a in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90),
                      (x + r, y + r, 180)):
        for i in range(seg + 1):
            t = math.radians(a + 90 * i / seg)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return pts


def bezier(p0, p1, p2, p3=None, n=16):
    """Quadratic (three points) or cubic (four points) curve as a polyline."""
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        if p3 is None:
            out.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                        u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
        else:
            out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                        u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


class Canvas:
    def __init__(self, w, h, bg=None):
        self.w, self.h = w, h
        fill = bytes(rgba(bg)) if bg else b"\0\0\0\0"
        self.rows = [bytearray(fill * w) for _ in range(h)]
        self.m = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
        self.stack = []

    # --- transform --------------------------------------------------------------------------
    def push(self):
        self.stack.append(self.m)

    def pop(self):
        self.m = self.stack.pop()

    def _mul(self, n):
        a, b, c, d, e, f = self.m
        A, B, C, D, E, F = n
        self.m = (a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e,
                  b * E + d * F + f)

    def translate(self, x, y):
        self._mul((1, 0, 0, 1, x, y))

    def scale(self, sx, sy=None):
        self._mul((sx, 0, 0, sx if sy is None else sy, 0, 0))

    def rotate(self, deg, cx=0.0, cy=0.0):
        t = math.radians(deg)
        co, si = math.cos(t), math.sin(t)
        self.translate(cx, cy)
        self._mul((co, si, -si, co, 0, 0))
        self.translate(-cx, -cy)

    def unit(self):
        a, b, c, d = self.m[:4]
        return math.sqrt(abs(a * d - b * c))

    def _map(self, pts):
        a, b, c, d, e, f = self.m
        return [(a * x + c * y + e, b * x + d * y + f) for x, y in pts]

    # --- filling ----------------------------------------------------------------------------
    def fill(self, paths, col, rule="nonzero", mode="over", union=True):
        """Fill subpaths (lists of local points). union=True orients every subpath the same way,
        so overlapping pieces (stroke segments, joint discs) merge instead of cancelling."""
        col = rgba(col)
        if col[3] == 0 and mode != "erase":
            return
        edges = []
        for p in paths:
            if len(p) < 3:
                continue
            q = self._map(p)
            if union and rule == "nonzero" and _area(q) < 0:
                q.reverse()
            n = len(q)
            for i in range(n):
                x0, y0 = q[i]
                x1, y1 = q[(i + 1) % n]
                if y0 == y1:
                    continue
                d = 1
                if y0 > y1:
                    x0, y0, x1, y1, d = x1, y1, x0, y0, -1
                edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), d))
        if edges:
            self._raster(edges, col, rule, mode)

    def _raster(self, edges, col, rule, mode):
        w, h = self.w, self.h
        edges.sort()
        ytop = max(0, int(math.floor(edges[0][0])))
        ybot = min(h, int(math.ceil(max(e[1] for e in edges))))
        inv = 1.0 / SUB
        ne = len(edges)
        nxt = 0
        active = []
        solid = col[3] == 255 and mode == "over"
        run = bytes(col) * w
        # skip edges that end above the canvas
        for row in range(ytop, ybot):
            sub_spans = []
            for j in range(SUB):
                sy = row + (j + 0.5) * inv
                while nxt < ne and edges[nxt][0] <= sy:
                    active.append(edges[nxt])
                    nxt += 1
                active = [e for e in active if e[1] > sy]
                if not active:
                    sub_spans.append(())
                    continue
                xs = sorted((e[2] + (sy - e[0]) * e[3], e[4]) for e in active if e[0] <= sy)
                spans = []
                wind = 0
                start = 0.0
                for x, d in xs:
                    prev = wind
                    wind = wind + d if rule == "nonzero" else wind ^ 1
                    if prev == 0 and wind != 0:
                        start = x
                    elif prev != 0 and wind == 0:
                        a, b = max(0.0, start), min(float(w), x)
                        if b > a:
                            if spans and a <= spans[-1][1]:
                                spans[-1] = (spans[-1][0], max(b, spans[-1][1]))
                            else:
                                spans.append((a, b))
                sub_spans.append(spans)
            if not any(sub_spans):
                continue
            self._cover_row(row, sub_spans, col, solid, run, mode, inv)

    def _cover_row(self, row, sub_spans, col, solid, run, mode, inv):
        tmin = min(int(s[0][0]) for s in sub_spans if s)
        tmax = max(int(math.ceil(s[-1][1])) for s in sub_spans if s)
        diff = [0.0] * (tmax - tmin + 2)
        full = None
        for spans in sub_spans:
            fj = []
            for a, b in spans:
                xa, xb = int(a), int(b)
                ia, ib = xa - tmin, xb - tmin
                if xa == xb:
                    v = (b - a) * inv
                    diff[ia] += v
                    diff[ia + 1] -= v
                else:
                    v = (xa + 1 - a) * inv
                    diff[ia] += v
                    diff[ia + 1] += inv - v
                    diff[ib] -= inv
                    v = (b - xb) * inv
                    diff[ib] += v
                    diff[ib + 1] -= v
                ca = xa if a == xa else xa + 1
                if xb > ca:
                    fj.append((ca, xb))
            full = fj if full is None else _intersect(full, fj)
        cov = list(accumulate(diff))
        data = self.rows[row]
        pos = tmin
        for x0, x1 in full + [(tmax, tmax)]:
            for x in range(pos, x0):
                c = cov[x - tmin]
                if c > 0.001:
                    self._blend(data, x, col, min(1.0, c), mode)
            if x1 > x0:
                if solid:
                    data[x0 * 4:x1 * 4] = run[:(x1 - x0) * 4]
                else:
                    for x in range(x0, x1):
                        self._blend(data, x, col, 1.0, mode)
            pos = x1

    @staticmethod
    def _blend(data, x, col, c, mode):
        i = x * 4
        sa = c * col[3] / 255.0
        if mode == "over":
            da = data[i + 3] / 255.0
            oa = sa + da * (1 - sa)
            if oa <= 0:
                return
            k = da * (1 - sa)
            data[i] = int((col[0] * sa + data[i] * k) / oa + 0.5)
            data[i + 1] = int((col[1] * sa + data[i + 1] * k) / oa + 0.5)
            data[i + 2] = int((col[2] * sa + data[i + 2] * k) / oa + 0.5)
            data[i + 3] = int(oa * 255 + 0.5)
        elif mode == "atop":
            if data[i + 3] == 0:
                return
            data[i] = int(col[0] * sa + data[i] * (1 - sa) + 0.5)
            data[i + 1] = int(col[1] * sa + data[i + 1] * (1 - sa) + 0.5)
            data[i + 2] = int(col[2] * sa + data[i + 2] * (1 - sa) + 0.5)
        elif mode == "erase":
            a = int(data[i + 3] * (1 - c) + 0.5)
            data[i + 3] = a
            if a == 0:
                data[i] = data[i + 1] = data[i + 2] = 0

    # --- shapes -----------------------------------------------------------------------------
    def _n(self, r):
        r = max(0.5, r * self.unit())
        return max(12, min(160, int(math.pi * math.sqrt(r / 0.12))))

    def ellipse(self, cx, cy, rx, ry, col, **kw):
        self.fill([ellipse_pts(cx, cy, rx, ry, self._n(max(rx, ry)))], col, **kw)

    def circle(self, cx, cy, r, col, **kw):
        self.ellipse(cx, cy, r, r, col, **kw)

    def rrect(self, x, y, w, h, r, col, **kw):
        self.fill([rrect_pts(x, y, w, h, r, max(3, self._n(r) // 4))], col, **kw)

    def rect(self, x, y, w, h, col, **kw):
        self.fill([[(x, y), (x + w, y), (x + w, y + h), (x, y + h)]], col, **kw)

    def poly(self, pts, col, **kw):
        self.fill([pts], col, **kw)

    def stroke_paths(self, pts, width, closed=False):
        """Subpaths whose union is a round-capped, round-joined stroke along pts."""
        r = width / 2.0
        pts = list(pts)
        if closed:
            pts = pts + [pts[0]]
        out = []
        njoin = max(10, self._n(r) // 2)
        for i in range(len(pts) - 1):
            (x0, y0), (x1, y1) = pts[i], pts[i + 1]
            dx, dy = x1 - x0, y1 - y0
            ln = math.hypot(dx, dy)
            if ln < 1e-6:
                continue
            nx, ny = -dy / ln * r, dx / ln * r
            out.append([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])
        for i, (x, y) in enumerate(pts):
            end = i == 0 or i == len(pts) - 1
            out.append(ellipse_pts(x, y, r, r, self._n(r) if end else njoin))
        return out

    def line(self, pts, width, col, closed=False, **kw):
        self.fill(self.stroke_paths(pts, width, closed), col, **kw)

    def soft_ellipse(self, cx, cy, rx, ry, col, soft=0.5):
        """A shadow blob: full alpha inside (1 - soft), fading smoothly to zero at the rim."""
        col = rgba(col)
        (mx, my), = self._map([(cx, cy)])
        k = self.unit()
        rx, ry = rx * k, ry * k
        for y in range(max(0, int(my - ry)), min(self.h, int(my + ry) + 1)):
            data = self.rows[y]
            for x in range(max(0, int(mx - rx)), min(self.w, int(mx + rx) + 1)):
                d = math.hypot((x + 0.5 - mx) / rx, (y + 0.5 - my) / ry)
                if d >= 1:
                    continue
                t = min(1.0, (1 - d) / soft)
                t = t * t * (3 - 2 * t)
                # quantised so the blob compresses well
                t = round(t * 24) / 24
                if t > 0:
                    self._blend(data, x, col, t, "over")

    # --- whole-canvas operations --------------------------------------------------------------
    def paste(self, other, dx=0, dy=0, alpha=1.0):
        for y in range(other.h):
            ty = y + dy
            if ty < 0 or ty >= self.h:
                continue
            src = other.rows[y]
            dst = self.rows[ty]
            for x in range(other.w):
                tx = x + dx
                a = src[x * 4 + 3]
                if a == 0 or tx < 0 or tx >= self.w:
                    continue
                if a == 255 and alpha >= 1.0:
                    dst[tx * 4:tx * 4 + 4] = src[x * 4:x * 4 + 4]
                else:
                    self._blend(dst, tx, tuple(src[x * 4:x * 4 + 3]) + (a,), alpha, "over")

    def map_pixels(self, fn):
        """fn((r, g, b, a)) -> (r, g, b, a), cached per distinct colour."""
        cache = {}
        for data in self.rows:
            for i in range(0, len(data), 4):
                key = bytes(data[i:i + 4])
                if key[3] == 0:
                    continue
                v = cache.get(key)
                if v is None:
                    v = cache[key] = bytes(fn(tuple(key)))
                data[i:i + 4] = v

    def mask_alpha(self, mask):
        """Multiply this canvas' alpha by another canvas' alpha (same size)."""
        for data, mrow in zip(self.rows, mask.rows):
            for i in range(3, len(data), 4):
                m = mrow[i]
                if m != 255:
                    a = data[i] * m // 255
                    data[i] = a
                    if a == 0:
                        data[i - 3] = data[i - 2] = data[i - 1] = 0

    def blurred_alpha(self, radius, col):
        """A new canvas: this canvas' alpha box-blurred (three passes), painted in col."""
        col = rgba(col)
        w, h = self.w, self.h
        a = [[row[i] for i in range(3, w * 4, 4)] for row in self.rows]
        for _ in range(3):
            a = [_box(r, radius) for r in a]
            cols = [_box([a[y][x] for y in range(h)], radius) for x in range(w)]
            a = [[cols[x][y] for x in range(w)] for y in range(h)]
        out = Canvas(w, h)
        for y in range(h):
            data = out.rows[y]
            for x in range(w):
                v = int(a[y][x] * col[3] / 255 / 8 + 0.5) * 8
                if v > 0:
                    data[x * 4:x * 4 + 4] = bytes(col[:3] + (min(255, v),))
        return out

    def downscale(self, k):
        """Box-filter by an integer factor (premultiplied, so edges stay clean)."""
        w, h = self.w // k, self.h // k
        out = Canvas(w, h)
        kk = k * k
        for y in range(h):
            rows = self.rows[y * k:(y + 1) * k]
            data = out.rows[y]
            for x in range(w):
                r = g = b = a = 0
                for src in rows:
                    for i in range(x * k * 4, (x + 1) * k * 4, 4):
                        al = src[i + 3]
                        a += al
                        r += src[i] * al
                        g += src[i + 1] * al
                        b += src[i + 2] * al
                if a:
                    data[x * 4:x * 4 + 4] = bytes((r // a, g // a, b // a, a // kk))
        return out

    def crop(self, x0, y0, x1, y1):
        out = Canvas(x1 - x0, y1 - y0)
        for y in range(max(0, y0), min(self.h, y1)):
            out.rows[y - y0][max(0, -x0) * 4:(min(self.w, x1) - x0) * 4] = self.rows[y][max(0, x0) * 4:min(self.w, x1) * 4]
        return out

    def bbox(self):
        """(x0, y0, x1, y1) of the non-transparent pixels, or None."""
        ys = [y for y, r in enumerate(self.rows) if any(r[3::4])]
        if not ys:
            return None
        xs = [x for x in range(self.w) if any(self.rows[y][x * 4 + 3] for y in ys)]
        return xs[0], ys[0], xs[-1] + 1, ys[-1] + 1

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(r) for r in self.rows)

        def chunk(tag, body):
            return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


def _intersect(a, b):
    out = []
    i = j = 0
    while i < len(a) and j < len(b):
        lo, hi = max(a[i][0], b[j][0]), min(a[i][1], b[j][1])
        if hi > lo:
            out.append((lo, hi))
        if a[i][1] < b[j][1]:
            i += 1
        else:
            j += 1
    return out


def _box(vals, r):
    n = len(vals)
    pre = [0] + list(accumulate(vals))
    return [(pre[min(n, i + r + 1)] - pre[max(0, i - r)]) / (2 * r + 1) for i in range(n)]
