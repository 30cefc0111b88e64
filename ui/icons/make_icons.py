#!/usr/bin/env python3
"""Draws the program's numbered icons and writes them as XPM sources.

Run from anywhere: writes ui/icons/i<id>.xpm next to this script and
ui/CIconData.cpp (the table of ids, sizes and images). Every picture is
drawn here from simple shapes; shapes are given in unit coordinates of a
box, so one motif serves every size.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(HERE)

COLORS = {
    'k': '#000000', 'w': '#FFFFFF', 'g': '#808080', 'l': '#C0C0C0',
    'd': '#404040', 'r': '#D82020', 'R': '#800000', 'b': '#2050C8',
    'B': '#102060', 'c': '#40C0E0', 'y': '#F8D830', 'Y': '#FFF7A8',
    'o': '#F08020', 'G': '#20A040', 'D': '#106020', 's': '#F0C090',
    'S': '#8B5A2B', 'p': '#8040A0', 'W': '#F8F8F0', 'm': '#A8C8F0',
    'e': '#E8E8E8', 'P': '#F090C0', 'n': '#60A0D8',
}

# --------------------------------------------------------------------------
# Canvas and shapes

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [['.'] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def fill(self, mask, c):
        for (x, y) in mask:
            self.set(x, y, c)

    def outline(self, mask, c):
        for (x, y) in mask:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if (x + dx, y + dy) not in mask:
                    self.set(x, y, c)
                    break

    def shape(self, mask, fill=None, edge=None):
        if fill:
            self.fill(mask, fill)
        if edge:
            self.outline(mask, edge)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['"%d %d %d 1",' % (self.w, self.h, len(used))]
        for c in used:
            lines.append('"%s c %s",' % (c, 'None' if c == '.' else COLORS[c]))
        for i, row in enumerate(self.px):
            lines.append('"%s"%s' % (''.join(row), ',' if i < self.h - 1 else ''))
        return ('/* XPM */\nstatic const char* const %s[] = {\n%s\n};\n'
                % (name, '\n'.join(lines)))


class Box:
    """Maps unit coordinates (0..1) of a box to pixel centres."""

    def __init__(self, cv, x, y, w, h):
        self.cv, self.x, self.y, self.w, self.h = cv, x, y, w, h

    def sub(self, u0, v0, u1, v1):
        return Box(self.cv, self.x + u0 * self.w, self.y + v0 * self.h,
                   (u1 - u0) * self.w, (v1 - v0) * self.h)

    def pixels(self):
        x0 = max(0, int(math.floor(self.x)))
        y0 = max(0, int(math.floor(self.y)))
        x1 = min(self.cv.w, int(math.ceil(self.x + self.w)))
        y1 = min(self.cv.h, int(math.ceil(self.y + self.h)))
        for py in range(y0, y1):
            for px in range(x0, x1):
                yield px, py, (px + 0.5 - self.x) / self.w, (py + 0.5 - self.y) / self.h

    def mask(self, test):
        return {(px, py) for px, py, u, v in self.pixels() if test(u, v)}

    # Filled shapes, as pixel sets.
    def rect(self, u0, v0, u1, v1):
        return self.mask(lambda u, v: u0 <= u <= u1 and v0 <= v <= v1)

    def ellipse(self, cu, cv_, ru, rv):
        return self.mask(lambda u, v: ((u - cu) / ru) ** 2 + ((v - cv_) / rv) ** 2 <= 1.0)

    def ring(self, cu, cv_, ru, rv, t):
        return self.mask(lambda u, v: 1.0 - t <= math.hypot((u - cu) / ru, (v - cv_) / rv) <= 1.0)

    def poly(self, pts):
        def inside(u, v):
            n, hit = len(pts), False
            for i in range(n):
                (a, b), (c, d) = pts[i], pts[(i + 1) % n]
                if (b > v) != (d > v) and u < (c - a) * (v - b) / (d - b) + a:
                    hit = not hit
            return hit
        return self.mask(inside)

    def line(self, pts, t):
        """A polyline of thickness t (in pixels, at least one pixel wide)."""
        sx, sy = self.w, self.h
        half = max(t, 1.0) / 2.0
        def near(u, v):
            x, y = u * sx, v * sy
            for (a, b), (c, d) in zip(pts, pts[1:]):
                ax, ay, bx, by = a * sx, b * sy, c * sx, d * sy
                dx, dy = bx - ax, by - ay
                ll = dx * dx + dy * dy
                k = 0 if ll == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / ll))
                if math.hypot(x - (ax + k * dx), y - (ay + k * dy)) <= half:
                    return True
            return False
        return self.mask(near)

# --------------------------------------------------------------------------
# A 5 x 7 bitmap font for the logo, the splash picture and calendar digits.

FONT = {
    'A': "01110 10001 10001 11111 10001 10001 10001", 'B': "11110 10001 10001 11110 10001 10001 11110",
    'C': "01110 10001 10000 10000 10000 10001 01110", 'D': "11110 10001 10001 10001 10001 10001 11110",
    'E': "11111 10000 10000 11110 10000 10000 11111", 'F': "11111 10000 10000 11110 10000 10000 10000",
    'G': "01110 10001 10000 10111 10001 10001 01111", 'H': "10001 10001 10001 11111 10001 10001 10001",
    'I': "01110 00100 00100 00100 00100 00100 01110", 'J': "00111 00010 00010 00010 00010 10010 01100",
    'K': "10001 10010 10100 11000 10100 10010 10001", 'L': "10000 10000 10000 10000 10000 10000 11111",
    'M': "10001 11011 10101 10101 10001 10001 10001", 'N': "10001 11001 10101 10011 10001 10001 10001",
    'O': "01110 10001 10001 10001 10001 10001 01110", 'P': "11110 10001 10001 11110 10000 10000 10000",
    'Q': "01110 10001 10001 10001 10101 10010 01101", 'R': "11110 10001 10001 11110 10100 10010 10001",
    'S': "01111 10000 10000 01110 00001 00001 11110", 'T': "11111 00100 00100 00100 00100 00100 00100",
    'U': "10001 10001 10001 10001 10001 10001 01110", 'V': "10001 10001 10001 10001 10001 01010 00100",
    'W': "10001 10001 10001 10101 10101 10101 01010", 'X': "10001 10001 01010 00100 01010 10001 10001",
    'Y': "10001 10001 01010 00100 00100 00100 00100", 'Z': "11111 00001 00010 00100 01000 10000 11111",
    '0': "01110 10001 10011 10101 11001 10001 01110", '1': "00100 01100 00100 00100 00100 00100 01110",
    '2': "01110 10001 00001 00010 00100 01000 11111", '3': "11110 00001 00001 01110 00001 00001 11110",
    '4': "00010 00110 01010 10010 11111 00010 00010", '5': "11111 10000 11110 00001 00001 10001 01110",
    '6': "00110 01000 10000 11110 10001 10001 01110", '7': "11111 00001 00010 00100 01000 01000 01000",
    '8': "01110 10001 10001 01110 10001 10001 01110", '9': "01110 10001 10001 01111 00001 00010 01100",
    ' ': "00000 00000 00000 00000 00000 00000 00000", '?': "01110 10001 00001 00010 00100 00000 00100",
    '!': "00100 00100 00100 00100 00100 00000 00100", '+': "00000 00100 00100 11111 00100 00100 00000",
    '-': "00000 00000 00000 11111 00000 00000 00000", '.': "00000 00000 00000 00000 00000 00000 00100",
    'z': "00000 00000 11111 00010 00100 01000 11111",
}


def text(cv, x, y, s, c, scale=1, gap=1):
    for ch in s:
        rows = FONT[ch].split()
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            cv.set(x + i * scale + dx, y + j * scale + dy, c)
        x += (5 + gap) * scale
    return x


def text_width(s, scale=1, gap=1):
    return len(s) * (5 + gap) * scale - gap * scale


def small_digit(cv, x, y, d, c):
    """A 3 x 5 digit for tiny calendars."""
    glyphs = {'1': "010 110 010 010 111", '7': "111 001 010 010 010",
              '3': "111 001 011 001 111", '5': "111 100 111 001 111",
              '2': "111 001 111 100 111", '9': "111 101 111 001 111"}
    for j, row in enumerate(glyphs[d].split()):
        for i, bit in enumerate(row):
            if bit == '1':
                cv.set(x + i, y + j, c)

# --------------------------------------------------------------------------
# Motifs. Each draws into a Box; `a` is an accent colour where it has one.

def calendar(b, head='r', body='W', grid='g', kind='month', mark=None):
    page = b.rect(0.05, 0.12, 0.95, 0.97)
    b.cv.fill(page, body)
    b.cv.fill(b.rect(0.05, 0.12, 0.95, 0.34), head)
    b.cv.outline(page, 'k')
    b.cv.fill(b.line([(0.28, 0.03), (0.28, 0.22)], max(1, b.w / 14)), 'd')
    b.cv.fill(b.line([(0.72, 0.03), (0.72, 0.22)], max(1, b.w / 14)), 'd')
    if kind == 'month':
        for i in range(1, 4):
            b.cv.fill(b.line([(0.05, 0.34 + i * 0.157), (0.95, 0.34 + i * 0.157)], 1), grid)
        for i in range(1, 4):
            b.cv.fill(b.line([(0.05 + i * 0.225, 0.34), (0.05 + i * 0.225, 0.97)], 1), grid)
    elif kind == 'week':
        for i in range(1, 7):
            b.cv.fill(b.line([(0.05 + i * 0.1286, 0.34), (0.05 + i * 0.1286, 0.97)], 1), grid)
    elif kind == 'day':
        for i in range(1, 4):
            b.cv.fill(b.line([(0.25, 0.34 + i * 0.157), (0.95, 0.34 + i * 0.157)], 1), grid)
        b.cv.fill(b.line([(0.25, 0.34), (0.25, 0.97)], 1), grid)
        b.cv.fill(b.rect(0.32, 0.52, 0.88, 0.75), 'n')
    elif kind == 'band':
        b.cv.fill(b.rect(0.12, 0.45, 0.88, 0.62), 'o')
    elif kind == 'list':
        for v in (0.48, 0.64, 0.80):
            b.cv.fill(b.line([(0.2, v), (0.8, v)], 1), 'b')
    elif kind == 'blank':
        pass
    if mark:
        mark(b.sub(0.3, 0.38, 0.95, 0.97))
    b.cv.outline(page, 'k')


def person(b, shirt='b', skin='s'):
    b.cv.shape(b.ellipse(0.5, 0.95, 0.45, 0.42), shirt, 'k')
    b.cv.shape(b.ellipse(0.5, 0.3, 0.23, 0.25), skin, 'k')


def people(b, n=2):
    if n == 3:
        person(b.sub(0.0, 0.0, 0.5, 0.8), 'G')
        person(b.sub(0.5, 0.0, 1.0, 0.8), 'r')
        person(b.sub(0.2, 0.2, 0.8, 1.0), 'b')
    else:
        person(b.sub(0.0, 0.0, 0.62, 0.85), 'G')
        person(b.sub(0.36, 0.15, 1.0, 1.0), 'b')


def clock(b, face='W', hands='k', rim='b'):
    b.cv.shape(b.ellipse(0.5, 0.5, 0.47, 0.47), face, rim)
    b.cv.fill(b.line([(0.5, 0.5), (0.5, 0.2)], max(1, b.w / 16)), hands)
    b.cv.fill(b.line([(0.5, 0.5), (0.74, 0.62)], max(1, b.w / 16)), hands)


def alarm_clock(b):
    b.cv.shape(b.ellipse(0.2, 0.18, 0.17, 0.15), 'y', 'k')
    b.cv.shape(b.ellipse(0.8, 0.18, 0.17, 0.15), 'y', 'k')
    clock(b.sub(0.06, 0.1, 0.94, 0.98), 'W', 'k', 'r')


def bell(b, c='y'):
    body = b.poly([(0.5, 0.08), (0.72, 0.2), (0.78, 0.62), (0.95, 0.8), (0.05, 0.8),
                   (0.22, 0.62), (0.28, 0.2)])
    b.cv.shape(body, c, 'k')
    b.cv.shape(b.ellipse(0.5, 0.88, 0.13, 0.12), 'S', 'k')


def envelope(b, c='W', edge='k', flap='g'):
    r = b.rect(0.04, 0.2, 0.96, 0.85)
    b.cv.fill(r, c)
    b.cv.fill(b.line([(0.06, 0.22), (0.5, 0.58), (0.94, 0.22)], 1), flap)
    b.cv.outline(r, edge)


def check(b, c='G'):
    b.cv.fill(b.line([(0.12, 0.55), (0.4, 0.82), (0.9, 0.15)], max(2, b.w / 6)), c)


def cross(b, c='r'):
    t = max(2, b.w / 6)
    b.cv.fill(b.line([(0.15, 0.15), (0.85, 0.85)], t), c)
    b.cv.fill(b.line([(0.85, 0.15), (0.15, 0.85)], t), c)


def question(b, c='b'):
    b.cv.shape(b.ellipse(0.5, 0.5, 0.47, 0.47), c, 'B')
    t = max(1, b.w / 8)
    b.cv.fill(b.line([(0.33, 0.35), (0.4, 0.22), (0.6, 0.22), (0.66, 0.35), (0.5, 0.5), (0.5, 0.62)], t), 'w')
    b.cv.fill(b.rect(0.44, 0.72, 0.56, 0.82), 'w')


def exclaim_triangle(b, c='y'):
    b.cv.shape(b.poly([(0.5, 0.04), (0.97, 0.94), (0.03, 0.94)]), c, 'k')
    b.cv.fill(b.rect(0.44, 0.32, 0.56, 0.66), 'k')
    b.cv.fill(b.rect(0.44, 0.74, 0.56, 0.84), 'k')


def paperclip(b, c='d'):
    t = max(1, b.w / 12)
    b.cv.fill(b.line([(0.62, 0.3), (0.62, 0.78), (0.5, 0.92), (0.38, 0.78), (0.38, 0.16),
                      (0.5, 0.05), (0.74, 0.05), (0.82, 0.16), (0.82, 0.72)], t), c)


def page(b, c='W', lines='g', fold=True):
    pts = [(0.15, 0.03), (0.65, 0.03), (0.87, 0.25), (0.87, 0.97), (0.15, 0.97)]
    b.cv.shape(b.poly(pts), c, 'k')
    if fold:
        b.cv.fill(b.line([(0.65, 0.03), (0.65, 0.25), (0.87, 0.25)], 1), 'k')
    if lines:
        for v in (0.42, 0.58, 0.74):
            b.cv.fill(b.line([(0.27, v), (0.75, v)], 1), lines)


def note(b):
    sheet = b.poly([(0.08, 0.08), (0.92, 0.08), (0.92, 0.7), (0.7, 0.92), (0.08, 0.92)])
    b.cv.shape(sheet, 'Y', 'S')
    b.cv.fill(b.poly([(0.7, 0.92), (0.7, 0.7), (0.92, 0.7)]), 'y')
    b.cv.fill(b.line([(0.7, 0.92), (0.7, 0.7), (0.92, 0.7)], 1), 'S')
    for v in (0.3, 0.48):
        b.cv.fill(b.line([(0.2, v), (0.8, v)], 1), 'S')


def checklist(b):
    board = b.rect(0.12, 0.1, 0.88, 0.97)
    b.cv.shape(board, 'W', 'k')
    b.cv.fill(b.rect(0.35, 0.03, 0.65, 0.16), 'S')
    for v in (0.35, 0.6, 0.84):
        b.cv.shape(b.rect(0.22, v - 0.08, 0.38, v + 0.08), 'w', 'k')
        b.cv.fill(b.line([(0.48, v), (0.8, v)], 1), 'g')
    b.cv.fill(b.line([(0.2, 0.33), (0.29, 0.42), (0.42, 0.22)], 1), 'G')


def checkbox(b, ticked=True):
    box = b.rect(0.1, 0.1, 0.9, 0.9)
    b.cv.shape(box, 'w', 'k')
    if ticked:
        check(b.sub(0.12, 0.12, 0.88, 0.88))


def trash(b):
    b.cv.shape(b.poly([(0.18, 0.3), (0.82, 0.3), (0.74, 0.97), (0.26, 0.97)]), 'l', 'k')
    b.cv.shape(b.rect(0.1, 0.17, 0.9, 0.29), 'g', 'k')
    b.cv.shape(b.rect(0.38, 0.05, 0.62, 0.17), None, 'k')
    for u in (0.38, 0.5, 0.62):
        b.cv.fill(b.line([(u, 0.42), (u, 0.86)], 1), 'd')


def printer(b):
    b.cv.shape(b.rect(0.25, 0.05, 0.75, 0.4), 'W', 'k')
    b.cv.shape(b.rect(0.05, 0.35, 0.95, 0.75), 'l', 'k')
    b.cv.shape(b.rect(0.25, 0.62, 0.75, 0.97), 'W', 'k')
    b.cv.fill(b.rect(0.8, 0.45, 0.88, 0.52), 'G')


def magnifier(b, glass='m', sign=None):
    b.cv.fill(b.line([(0.6, 0.6), (0.92, 0.92)], max(2, b.w / 7)), 'S')
    b.cv.shape(b.ellipse(0.4, 0.4, 0.34, 0.34), glass, 'k')
    if sign:
        t = max(1, b.w / 12)
        b.cv.fill(b.line([(0.24, 0.4), (0.56, 0.4)], t), 'k')
        if sign == '+':
            b.cv.fill(b.line([(0.4, 0.24), (0.4, 0.56)], t), 'k')


def arrow(b, direction, c='G', bar=False, double=False):
    shapes = {'right': [(0.15, 0.35), (0.5, 0.35), (0.5, 0.12), (0.9, 0.5), (0.5, 0.88), (0.5, 0.65), (0.15, 0.65)]}
    tri = {'right': [(0.3, 0.12), (0.8, 0.5), (0.3, 0.88)]}
    def rot(pts):
        if direction == 'right':
            return pts
        if direction == 'left':
            return [(1 - u, v) for u, v in pts]
        if direction == 'down':
            return [(v, u) for u, v in pts]
        return [(v, 1 - u) for u, v in pts]
    if double:
        b.cv.shape(b.sub(-0.15, 0, 0.65, 1).poly(rot(tri['right'])), c, 'k')
        b.cv.shape(b.sub(0.3, 0, 1.1, 1).poly(rot(tri['right'])), c, 'k')
    elif bar is not None and bar is not False:
        b.cv.shape(b.sub(-0.1, 0, 0.9, 1).poly(rot(tri['right'])), c, 'k')
        pos = 0.82 if direction in ('right', 'down') else 0.1
        if direction in ('left', 'right'):
            b.cv.shape(b.rect(pos, 0.12, pos + 0.1, 0.88), c, 'k')
        else:
            b.cv.shape(b.rect(0.12, pos, 0.88, pos + 0.1), c, 'k')
    elif bar is None:
        b.cv.shape(b.poly(rot(tri['right'])), c, 'k')
    else:
        b.cv.shape(b.poly(rot(shapes['right'])), c, 'k')


def folder(b, c='y', open_=False):
    b.cv.shape(b.poly([(0.05, 0.2), (0.38, 0.2), (0.46, 0.3), (0.95, 0.3), (0.95, 0.9), (0.05, 0.9)]), c, 'S')
    if open_:
        b.cv.shape(b.poly([(0.2, 0.45), (1.0, 0.45), (0.85, 0.9), (0.05, 0.9)]), 'Y', 'S')


def key(b, c='y'):
    b.cv.shape(b.ring(0.28, 0.5, 0.24, 0.28, 0.55), c, 'k')
    b.cv.fill(b.line([(0.5, 0.5), (0.95, 0.5), (0.95, 0.7)], max(1, b.w / 9)), c)
    b.cv.fill(b.line([(0.8, 0.5), (0.8, 0.68)], max(1, b.w / 9)), c)


def lock(b):
    b.cv.fill(b.ring(0.5, 0.42, 0.28, 0.34, 0.35), 'l')
    b.cv.shape(b.rect(0.15, 0.42, 0.85, 0.95), 'y', 'k')
    b.cv.fill(b.rect(0.45, 0.58, 0.55, 0.8), 'k')


def star(b, c='y'):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 0.48 if i % 2 == 0 else 0.2
        pts.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
    b.cv.shape(b.poly(pts), c, 'k')


def flag(b, c='r'):
    b.cv.fill(b.line([(0.15, 0.05), (0.15, 0.97)], max(1, b.w / 12)), 'S')
    b.cv.shape(b.poly([(0.2, 0.08), (0.92, 0.22), (0.2, 0.55)]), c, 'k')


def bubble(b):
    b.cv.shape(b.ellipse(0.5, 0.42, 0.46, 0.36), 'w', 'k')
    b.cv.shape(b.poly([(0.25, 0.68), (0.45, 0.74), (0.15, 0.95)]), 'w', None)
    b.cv.fill(b.line([(0.25, 0.7), (0.15, 0.95), (0.45, 0.76)], 1), 'k')


def hourglass(b):
    b.cv.shape(b.poly([(0.2, 0.08), (0.8, 0.08), (0.55, 0.5), (0.8, 0.92), (0.2, 0.92), (0.45, 0.5)]), 'Y', 'k')
    b.cv.fill(b.poly([(0.3, 0.88), (0.7, 0.88), (0.5, 0.62)]), 'o')
    b.cv.fill(b.rect(0.12, 0.02, 0.88, 0.1), 'S')
    b.cv.fill(b.rect(0.12, 0.9, 0.88, 0.98), 'S')


def circle_arrows(b, c='G'):
    """Two curved arrows chasing each other round a circle: repeat, refresh."""
    t = max(1.5, b.w / 8)
    arc1 = [(0.5 + 0.36 * math.cos(a), 0.5 + 0.36 * math.sin(a))
            for a in [math.pi * (1.05 + 0.1 * k) for k in range(9)]]
    arc2 = [(1 - u, 1 - v) for u, v in arc1]
    b.cv.fill(b.line(arc1, t), c)
    b.cv.fill(b.line(arc2, t), c)
    b.cv.fill(b.poly([(0.62, 0.0), (0.98, 0.22), (0.6, 0.42)]), c)
    b.cv.fill(b.poly([(0.38, 1.0), (0.02, 0.78), (0.4, 0.58)]), c)


def gear(b, c='l'):
    pts = []
    for i in range(16):
        a = i * math.pi / 8
        r = 0.48 if i % 2 == 0 else 0.36
        pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    b.cv.shape(b.poly(pts), c, 'k')
    b.cv.shape(b.ellipse(0.5, 0.5, 0.14, 0.14), 'w', 'k')


def pencil(b):
    b.cv.shape(b.poly([(0.72, 0.06), (0.94, 0.28), (0.34, 0.88), (0.12, 0.66)]), 'y', 'k')
    b.cv.shape(b.poly([(0.12, 0.66), (0.34, 0.88), (0.04, 0.96)]), 's', 'k')
    b.cv.fill(b.poly([(0.72, 0.06), (0.94, 0.28), (0.84, 0.38), (0.62, 0.16)]), 'P')


def scissors(b):
    b.cv.fill(b.line([(0.2, 0.05), (0.72, 0.7)], max(1, b.w / 10)), 'd')
    b.cv.fill(b.line([(0.8, 0.05), (0.28, 0.7)], max(1, b.w / 10)), 'd')
    b.cv.shape(b.ring(0.22, 0.8, 0.18, 0.18, 0.5), 'r')
    b.cv.shape(b.ring(0.78, 0.8, 0.18, 0.18, 0.5), 'r')


def disk(b):
    b.cv.shape(b.rect(0.08, 0.08, 0.92, 0.92), 'b', 'k')
    b.cv.shape(b.rect(0.25, 0.08, 0.75, 0.38), 'l', 'k')
    b.cv.shape(b.rect(0.2, 0.55, 0.8, 0.92), 'W', 'k')


def tray(b, c='l'):
    b.cv.shape(b.poly([(0.02, 0.55), (0.25, 0.55), (0.32, 0.7), (0.68, 0.7), (0.75, 0.55),
                       (0.98, 0.55), (0.98, 0.95), (0.02, 0.95)]), c, 'k')


def house(b, c='o'):
    b.cv.shape(b.poly([(0.5, 0.05), (0.97, 0.48), (0.03, 0.48)]), 'r', 'k')
    b.cv.shape(b.rect(0.15, 0.46, 0.85, 0.95), c, 'k')
    b.cv.shape(b.rect(0.42, 0.62, 0.6, 0.95), 'S', 'k')


def book(b, c='b'):
    b.cv.shape(b.rect(0.15, 0.05, 0.9, 0.95), c, 'k')
    b.cv.fill(b.rect(0.15, 0.05, 0.28, 0.95), 'B')
    for v in (0.2, 0.4, 0.6, 0.8):
        b.cv.fill(b.line([(0.06, v), (0.22, v)], max(1, b.w / 14)), 'l')
    b.cv.shape(b.rect(0.4, 0.2, 0.8, 0.42), 'W', None)


def card(b):
    b.cv.shape(b.rect(0.05, 0.18, 0.95, 0.85), 'W', 'k')
    person(b.sub(0.1, 0.28, 0.42, 0.75), 'n')
    for v in (0.38, 0.52, 0.66):
        b.cv.fill(b.line([(0.5, v), (0.86, v)], 1), 'g')


def computer(b, screen='c'):
    b.cv.shape(b.rect(0.1, 0.05, 0.9, 0.68), 'l', 'k')
    b.cv.fill(b.rect(0.2, 0.15, 0.8, 0.58), screen)
    b.cv.shape(b.rect(0.3, 0.78, 0.7, 0.95), 'l', 'k')
    b.cv.fill(b.line([(0.5, 0.68), (0.5, 0.8)], 1), 'k')


def plug(b):
    b.cv.shape(b.rect(0.25, 0.3, 0.75, 0.7), 'l', 'k')
    b.cv.fill(b.line([(0.38, 0.05), (0.38, 0.3)], max(1, b.w / 12)), 'd')
    b.cv.fill(b.line([(0.62, 0.05), (0.62, 0.3)], max(1, b.w / 12)), 'd')
    b.cv.fill(b.line([(0.5, 0.7), (0.5, 0.97)], max(1, b.w / 8)), 'k')


def sun(b):
    for i in range(8):
        a = i * math.pi / 4
        b.cv.fill(b.line([(0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a)),
                          (0.5 + 0.48 * math.cos(a), 0.5 + 0.48 * math.sin(a))], max(1, b.w / 12)), 'o')
    b.cv.shape(b.ellipse(0.5, 0.5, 0.26, 0.26), 'y', 'o')


def phone(b):
    b.cv.shape(b.rect(0.1, 0.4, 0.9, 0.95), 'r', 'k')
    b.cv.shape(b.poly([(0.05, 0.15), (0.95, 0.15), (0.95, 0.32), (0.75, 0.32), (0.7, 0.25), (0.3, 0.25),
                       (0.25, 0.32), (0.05, 0.32)]), 'r', 'k')
    b.cv.shape(b.ellipse(0.5, 0.66, 0.18, 0.16), 'W', 'k')


def globe(b):
    b.cv.shape(b.ellipse(0.5, 0.5, 0.46, 0.46), 'c', 'B')
    b.cv.fill(b.poly([(0.3, 0.2), (0.55, 0.25), (0.5, 0.5), (0.25, 0.55)]), 'G')
    b.cv.fill(b.poly([(0.6, 0.55), (0.8, 0.5), (0.72, 0.82)]), 'G')


def link(b):
    t = max(1, b.w / 10)
    b.cv.fill(b.sub(0, 0.2, 0.62, 0.8).ring(0.5, 0.5, 0.45, 0.42, 0.35), 'd')
    b.cv.fill(b.sub(0.38, 0.2, 1.0, 0.8).ring(0.5, 0.5, 0.45, 0.42, 0.35), 'b')
    del t


def ribbon(b, c='r'):
    b.cv.shape(b.poly([(0.25, 0.05), (0.75, 0.05), (0.75, 0.95), (0.5, 0.72), (0.25, 0.95)]), c, 'R')


def zzz(b):
    text(b.cv, int(b.x + b.w * 0.05), int(b.y + b.h * 0.45), 'z', 'b')
    text(b.cv, int(b.x + b.w * 0.45), int(b.y + b.h * 0.05), 'z', 'b')


def table_grid(b):
    t = b.rect(0.05, 0.1, 0.95, 0.9)
    b.cv.shape(t, 'W', 'k')
    b.cv.fill(b.rect(0.05, 0.1, 0.95, 0.32), 'l')
    for u in (0.35, 0.65):
        b.cv.fill(b.line([(u, 0.1), (u, 0.9)], 1), 'k')
    b.cv.fill(b.line([(0.05, 0.6), (0.95, 0.6)], 1), 'g')
    b.cv.outline(t, 'k')


def sort_arrows(b, up=True, down=True):
    if up:
        b.cv.shape(b.poly([(0.5, 0.05), (0.85, 0.42), (0.15, 0.42)]), 'b', 'k')
    if down:
        b.cv.shape(b.poly([(0.5, 0.95), (0.85, 0.58), (0.15, 0.58)]), 'r', 'k')


def busy_block(b):
    r = b.rect(0.05, 0.1, 0.95, 0.9)
    b.cv.fill(r, 'l')
    for k in range(-4, 8):
        b.cv.fill({p for p in b.line([(k * 0.2, 1.0), (k * 0.2 + 0.9, 0.0)], 1) if p in r}, 'g')
    b.cv.outline(r, 'k')


def overlap(b, c1='n', c2='m', mark=None):
    b.cv.shape(b.rect(0.05, 0.08, 0.65, 0.62), c1, 'k')
    b.cv.shape(b.rect(0.35, 0.38, 0.95, 0.92), c2, 'k')
    if mark == '!':
        b.cv.fill(b.rect(0.56, 0.46, 0.7, 0.7), 'k')
        b.cv.fill(b.rect(0.56, 0.76, 0.7, 0.86), 'k')
    elif mark == '?':
        b.cv.fill(b.line([(0.52, 0.52), (0.6, 0.45), (0.72, 0.5), (0.64, 0.65), (0.64, 0.72)], 1), 'k')
        b.cv.set(int(b.x + 0.64 * b.w), int(b.y + 0.84 * b.h), 'k')


def plus_badge(b):
    """A small green plus in the lower right corner: 'new'."""
    s = b.sub(0.52, 0.48, 1.0, 1.0)
    s.cv.shape(s.ellipse(0.5, 0.5, 0.5, 0.5), 'G', 'D')
    t = max(1, b.w / 12)
    s.cv.fill(s.line([(0.22, 0.5), (0.78, 0.5)], t), 'w')
    s.cv.fill(s.line([(0.5, 0.22), (0.5, 0.78)], t), 'w')


def bevel(cv, raised=True):
    hi, lo = ('w', 'd') if raised else ('d', 'w')
    for x in range(cv.w):
        cv.set(x, 0, hi)
        cv.set(x, cv.h - 1, lo)
    for y in range(cv.h):
        cv.set(0, y, hi)
        cv.set(cv.w - 1, y, lo)

# --------------------------------------------------------------------------
# The icons: id -> (width, height, drawing). Tool-bar families come in
# threes: raised (with a light bevel), normal, armed (pressed: shifted and
# sunk).

ICONS = {}


def icon(ident, w, h):
    def deco(fn):
        ICONS[ident] = (w, h, fn)
        return fn
    return deco


def full(cv, inset=0):
    return Box(cv, inset, inset, cv.w - 2 * inset, cv.h - 2 * inset)


def family(ids, w, h, motif):
    raised, normal, armed = ids
    def draw_raised(cv):
        motif(Box(cv, 1, 1, w - 3, h - 2))
        bevel(cv, True)
    def draw_normal(cv):
        motif(Box(cv, 1, 1, w - 3, h - 2))
    def draw_armed(cv):
        cv.fill(Box(cv, 1, 1, w - 2, h - 2).rect(0, 0, 1, 1), 'e')
        motif(Box(cv, 2, 2, w - 3, h - 2))
        bevel(cv, False)
    ICONS[raised] = (w, h, draw_raised)
    ICONS[normal] = (w, h, draw_normal)
    ICONS[armed] = (w, h, draw_armed)


def simple(ident, w, h, motif, inset=0):
    ICONS[ident] = (w, h, lambda cv: motif(full(cv, inset)))


def with_badge(motif):
    def draw(b):
        motif(b)
        plus_badge(b)
    return draw


def on_calendar(markfn, head='r', kind='blank'):
    return lambda b: calendar(b, head=head, kind=kind, mark=markfn)


# Entry states and kinds (16 x 16).
simple(1041, 16, 16, lambda b: calendar(b, kind='month'))
simple(1042, 16, 16, lambda b: calendar(b, head='b', kind='blank', mark=lambda s: people(s)))
simple(1043, 16, 16, key)
simple(1044, 16, 16, bell)
simple(1045, 16, 16, check)
simple(1046, 16, 16, cross)
simple(1047, 16, 16, question)
simple(1048, 16, 16, hourglass)
simple(1049, 16, 16, envelope)
simple(1050, 16, 16, lambda b: overlap(b, 'l', 'e', '?'))
simple(1055, 16, 16, lambda b: (clock(b.sub(0, 0, 0.8, 0.8)), arrow(b.sub(0.45, 0.45, 1, 1), 'right', 'o')))
simple(1058, 16, 16, alarm_clock)
simple(1059, 16, 16, checklist)
simple(1060, 16, 16, lambda b: calendar(b, head='o', kind='band'))
simple(1061, 16, 16, lambda b: people(b))
simple(1062, 16, 16, note)
simple(1063, 16, 16, flag)
simple(1067, 16, 16, lambda b: (overlap(b.sub(0, 0, 0.9, 0.9), 'r', 'P'), exclaim_triangle(b.sub(0.4, 0.38, 1, 1))))
simple(1068, 16, 16, lock)
simple(1069, 16, 16, paperclip)
simple(1070, 16, 16, bubble)
# 16 x 12 row icons.
simple(1094, 16, 12, circle_arrows)
simple(1095, 16, 12, star)
simple(1096, 16, 12, lambda b: person(b.sub(0.15, 0, 0.85, 1.1)))
simple(1097, 16, 12, busy_block)
# 32 x 32 entry kinds.
simple(1080, 32, 32, lambda b: calendar(b, head='b', kind='blank', mark=lambda s: people(s)), 1)
simple(1081, 32, 32, lambda b: calendar(b, head='o', kind='band', mark=lambda s: sun(s.sub(0.2, 0.35, 0.8, 1))), 1)
simple(1082, 32, 32, lambda b: calendar(b, head='r', kind='blank', mark=flag), 1)
simple(1083, 32, 32, lambda b: calendar(b, head='y', kind='blank', mark=note), 1)
simple(1084, 32, 32, lambda b: calendar(b, head='G', kind='blank', mark=lambda s: checkbox(s)), 1)

# Tool-bar families (18 x 16) and single tool icons (16 x 16).
family((101, 102, 103), 18, 16, paperclip)
simple(104, 16, 16, scissors)
simple(105, 16, 16, lambda b: (page(b.sub(0, 0, 0.7, 0.75), lines=None), page(b.sub(0.3, 0.25, 1, 1), lines='b')))
simple(106, 16, 16, lambda b: (b.cv.shape(b.rect(0.1, 0.1, 0.8, 0.95), 'S', 'k'), page(b.sub(0.35, 0.3, 1, 1))))
family((108, 109, 110), 18, 16, lambda b: (envelope(b.sub(0, 0.1, 0.8, 1)), arrow(b.sub(0.45, 0, 1, 0.6), 'right', 'G')))
family((111, 112, 113), 18, 16, lambda b: calendar(b, head='b', kind='list'))
simple(114, 16, 16, lambda b: arrow(b, 'up', 'b'))
simple(115, 16, 16, lambda b: (page(b.sub(0.3, 0, 1, 1), lines='l'), arrow(b.sub(-0.12, 0.0, 0.68, 1.0), 'left', 'b', None)))
simple(116, 16, 16, lambda b: circle_arrows(b, 'b'))
simple(117, 16, 16, lambda b: arrow(b, 'down', 'b'))
simple(118, 16, 16, lambda b: (page(b.sub(0, 0, 0.7, 1), lines='l'), arrow(b.sub(0.32, 0.0, 1.12, 1.0), 'right', 'b', None)))
simple(119, 16, 16, lambda b: b.cv.shape(b.poly([(0.3, 0.05), (0.7, 0.05), (0.95, 0.3), (0.95, 0.7), (0.7, 0.95), (0.3, 0.95), (0.05, 0.7), (0.05, 0.3)]), 'r', 'R'))
family((120, 121, 122), 18, 16, lambda b: calendar(b, head='r', kind='day'))
family((123, 124, 125), 18, 16, trash)
family((126, 127, 128), 18, 16, lambda b: (page(b.sub(0, 0, 0.75, 1)), pencil(b.sub(0.35, 0.1, 1, 0.9))))
simple(129, 16, 16, lambda b: people(b, 3))
family((130, 131, 132), 18, 16, lambda b: (envelope(b.sub(0.15, -0.1, 0.85, 0.6)), tray(b)))
family((134, 135, 136), 18, 16, lambda b: calendar(b, head='r', kind='month'))
family((138, 139, 140), 18, 16, with_badge(lambda b: calendar(b, head='o', kind='band')))
family((141, 142, 143), 18, 16, with_badge(envelope))
family((144, 145, 146), 18, 16, with_badge(lambda b: people(b.sub(0, 0, 0.85, 0.9))))
family((147, 148, 149), 18, 16, with_badge(note))
family((150, 151, 152), 18, 16, with_badge(lambda b: checkbox(b.sub(0, 0, 0.85, 0.85))))
family((154, 155, 156), 18, 16, printer)
family((157, 158, 159), 18, 16, house)
family((160, 161, 162), 18, 16, lambda b: book(b, 'r'))
family((163, 164, 165), 18, 16, checklist)
family((166, 167, 168), 18, 16, lambda b: calendar(b, head='r', kind='week'))
simple(169, 16, 16, lambda b: arrow(b, 'left', 'b', True))
simple(170, 16, 16, lambda b: arrow(b, 'left', 'b', None))
simple(171, 16, 16, lambda b: arrow(b, 'up', 'b', None))
simple(172, 16, 16, lambda b: arrow(b, 'down', 'b', None))
simple(173, 16, 16, lambda b: arrow(b, 'right', 'b', None))
simple(174, 16, 16, lambda b: arrow(b, 'right', 'b', True))
simple(175, 16, 16, lambda b: (page(b.sub(0, 0, 0.8, 1), lines=None), paperclip(b.sub(0.35, 0, 1, 0.85), 'b')))
simple(176, 16, 16, lambda b: (page(b.sub(0.2, 0, 1, 1), lines='g'), person(b.sub(0, 0.35, 0.55, 1), 'G')))
simple(177, 16, 16, gear)
simple(178, 16, 16, magnifier)
simple(179, 16, 16, lambda b: (person(b.sub(0, 0, 0.6, 0.7), 'n'), magnifier(b.sub(0.3, 0.3, 1, 1))))
simple(180, 16, 16, lambda b: check(b, 'D'))
simple(181, 16, 16, lambda b: cross(b, 'R'))
simple(182, 16, 16, lambda b: question(b, 'G'))
simple(183, 16, 16, lambda b: magnifier(b, 'W', '+'))
simple(184, 16, 16, lambda b: magnifier(b, 'W', '-'))

# Window icons (50 x 50).
simple(185, 50, 50, lambda b: (book(b.sub(0, 0, 0.8, 1), 'G'), card(b.sub(0.35, 0.45, 1, 1))), 2)
simple(186, 50, 50, lambda b: calendar(b, head='r', kind='day'), 2)
simple(187, 50, 50, lambda b: (tray(b), envelope(b.sub(0.15, 0.0, 0.85, 0.6), 'Y')), 2)
simple(188, 50, 50, checklist, 2)
simple(189, 50, 50, lambda b: calendar(b, head='r', kind='week'), 2)
simple(190, 50, 50, lambda b: calendar(b, head='r', kind='month'), 2)
simple(191, 50, 50, lambda b: calendar(b, head='b', kind='blank', mark=lambda s: people(s, 3)), 2)
simple(192, 50, 50, lambda b: (printer(b.sub(0, 0.3, 0.75, 1)), magnifier(b.sub(0.4, 0, 1, 0.6))), 2)
simple(193, 50, 50, alarm_clock, 2)
# 32 x 32.
simple(194, 32, 32, lambda b: (calendar(b.sub(0, 0, 0.85, 0.9), head='b', kind='month'), pencil(b.sub(0.45, 0.4, 1, 1))), 1)
simple(195, 32, 32, lambda b: (clock(b.sub(0, 0.25, 0.75, 1), 'W', 'k', 'g'), zzz(b.sub(0.55, 0, 1, 0.5))), 1)
simple(196, 32, 32, lambda b: people(b, 3), 2)
simple(197, 32, 32, sun, 1)
simple(198, 32, 32, lambda b: flag(b, 'G'), 2)
simple(199, 32, 32, note, 1)
simple(200, 16, 16, plug)
simple(201, 32, 16, lambda b: (tray(b.sub(0, 0, 0.55, 1)), envelope(b.sub(0.05, -0.05, 0.5, 0.6), 'Y'), star(b.sub(0.6, 0.1, 1, 0.9), 'r')))
simple(202, 32, 16, lambda b: (computer(b.sub(0, 0, 0.4, 1)), computer(b.sub(0.6, 0, 1, 1)),
                               b.cv.fill(b.line([(0.38, 0.45), (0.62, 0.45)], 2), 'G')))
simple(203, 16, 16, lambda b: (computer(b, 'l'), b.cv.fill(b.line([(0.1, 0.9), (0.9, 0.1)], 2), 'r')))
simple(204, 32, 32, bell, 1)
simple(205, 32, 32, clock, 1)
simple(206, 32, 32, lambda b: checkbox(b), 2)
simple(207, 32, 32, lambda b: people(b), 1)
simple(208, 32, 32, lambda b: envelope(b, 'Y'), 1)
simple(209, 16, 16, lambda b: sort_arrows(b))
simple(210, 16, 16, lambda b: (b.cv.outline(b.rect(0.0, 0.0, 1.0, 1.0), 'k'), b.cv.outline(b.rect(0.07, 0.07, 0.93, 0.93), 'w')))
simple(211, 16, 16, table_grid)
simple(212, 16, 16, lambda b: sort_arrows(b, True, False))
simple(213, 16, 16, lambda b: sort_arrows(b, False, True))
simple(215, 16, 16, lambda b: (calendar(b, head='b', kind='blank'), text(b.cv, 5, 7, 'Q', 'B')))
simple(216, 16, 16, lambda b: book(b, 'G'))
simple(218, 16, 16, card)
simple(1153, 16, 16, page)
simple(236, 16, 16, link)
simple(237, 16, 16, ribbon)
simple(2137, 16, 16, lambda b: (checkbox(b)))


def draw_logo(cv):
    calendar(Box(cv, 4, 1, 32, 32), head='b', kind='month')
    s = "QUORVANE CALENDAR"
    x = text(cv, 46, 6, "QUORVANE", 'B', 3)
    text(cv, x + 12, 6, "CALENDAR", 'r', 3)


ICONS[2136] = (364, 34, draw_logo)


def draw_splash(cv):
    for y in range(cv.h):
        c = 'B' if y < 60 else ('n' if y < 150 else 'm')
        for x in range(cv.w):
            cv.set(x, y, c)
    cv.fill(Box(cv, 0, 58, cv.w, 4).rect(0, 0, 1, 1), 'y')
    t1 = "QUORVANE"
    text(cv, (cv.w - text_width(t1, 5)) // 2, 8, t1, 'w', 5)
    calendar(Box(cv, 24, 78, 96, 96), head='r', kind='month')
    clock(Box(cv, 250, 82, 100, 100), 'W', 'k', 'B')
    t2 = "GROUP CALENDAR"
    text(cv, (cv.w - text_width(t2, 2)) // 2 + 6, 190, t2, 'B', 2)
    people(Box(cv, 140, 88, 96, 80), 3)


ICONS[214] = (380, 215, draw_splash)

# Tool-box tab marks.
def dots(cv, c, vertical=False, step=2):
    for y in range(cv.h):
        for x in range(cv.w):
            if (x if not vertical else y) % step == 0 and (y if not vertical else x) % 2 == 0:
                cv.set(x, y, c)


ICONS[222] = (9, 2, lambda cv: dots(cv, 'w'))
ICONS[224] = (9, 2, lambda cv: dots(cv, 'd'))
ICONS[225] = (3, 8, lambda cv: dots(cv, 'w', True))
ICONS[226] = (3, 8, lambda cv: dots(cv, 'd', True))
def grip(cv, hi, lo):
    for y in (2, 5):
        for x in range(1, cv.w - 1, 3):
            cv.set(x, y, hi)
            cv.set(x + 1, y + 1, lo)
ICONS[227] = (13, 8, lambda cv: grip(cv, 'w', 'd'))
ICONS[228] = (13, 8, lambda cv: grip(cv, 'l', 'k'))
def tab_arrow(direction, c):
    return lambda cv: arrow(full(cv), direction, c, None)
ICONS[229] = (9, 8, tab_arrow('left', 'w'))
ICONS[230] = (9, 8, tab_arrow('right', 'g'))
ICONS[231] = (9, 7, tab_arrow('right', 'w'))
ICONS[232] = (9, 7, tab_arrow('left', 'g'))
def chevron(up, c):
    def draw(cv):
        for x in range(cv.w):
            y = abs(x - cv.w // 2) * (cv.h - 1) // (cv.w // 2)
            cv.set(x, y if not up else cv.h - 1 - y, c)
    return draw
ICONS[233] = (9, 3, chevron(True, 'w'))
ICONS[234] = (9, 3, chevron(False, 'd'))
def vertical_grip(cv):
    for x in (5, 9):
        for y in range(1, cv.h - 1, 3):
            cv.set(x, y, 'w')
            cv.set(x + 1, y + 1, 'd')
ICONS[235] = (16, 16, vertical_grip)

# Table order (index = position).
ORDER = ([1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1055, 1058, 1059, 1060,
          1061, 1062, 1063, 1067, 1068, 1069, 1070, 1094, 1095, 1096, 1097, 1080, 1081, 1082,
          1083, 1084, 101, 102, 103, 104, 105, 106]
         + list(range(108, 133)) + [134, 135, 136] + list(range(138, 153))
         + list(range(154, 214))
         + [2136, 214, 215, 216, 218, 222, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233,
            234, 235, 1153, 236, 237, 2137, 238])


def main():
    assert len(ORDER) == 162 and len(set(ORDER)) == 162
    missing = [i for i in ORDER if i != 238 and i not in ICONS]
    assert not missing, missing
    seen = {}
    rows = []
    for index, ident in enumerate(ORDER):
        if ident == 238:
            rows.append('  {238, 0, 0, nullptr},  // no image')
            continue
        w, h, draw = ICONS[ident]
        cv = Canvas(w, h)
        draw(cv)
        picture = tuple(''.join(r) for r in cv.px)
        assert picture not in seen, (ident, seen.get(picture))
        seen[picture] = ident
        name = 'i%d_xpm' % ident
        with open(os.path.join(HERE, 'i%d.xpm' % ident), 'w') as f:
            f.write(cv.xpm(name))
        rows.append('  {%d, %d, %d, %s},' % (ident, w, h, name))
    includes = '\n'.join('#include "ui/icons/i%d.xpm"' % i for i in ORDER if i != 238)
    with open(os.path.join(UI, 'CIconData.cpp'), 'w') as f:
        f.write('// The icon table\'s images in table order. Generated by\n'
                '// ui/icons/make_icons.py from its drawings; edit the drawings there.\n'
                '#include "ui/CIconData.h"\n\n' + includes + '\n\n'
                'const IconData kIconData[kIconDataCount] = {\n' + '\n'.join(rows) + '\n};\n')


if __name__ == '__main__':
    main()
