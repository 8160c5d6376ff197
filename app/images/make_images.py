#!/usr/bin/env python3
"""Writes the program's icons and pixmaps: plain drawings of our own.

Run from anywhere: python3 app/images/make_images.py. SVG files are small
pictograms on a 64 x 64 grid; PNG files are drawn pixel by pixel (no
imaging library needed) and written with zlib. The file list is the one
the icon and pixmap tables of app/base/Icons.cpp and app/base/Pixmaps.cpp name.
"""
import math
import os
import re
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def table_files(source):
    text = open(os.path.join(ROOT, 'app', 'base', source)).read()
    return re.findall(r'\{\s*\d+,\s*"([^"]+)"\s*\}', text)


# SVG ----------------------------------------------------------------------

FG = '#e8e8e8'
ACCENT = '#4caf50'
WARN = '#ffb300'
RED = '#e53935'

SHAPES = [
    # (words in the name, pictogram)
    (('remove', 'delete', 'clear', 'no', 'disconnect', 'stop', 'exit'),
     '<path d="M18 18 L46 46 M46 18 L18 46" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'),
    (('yes', 'select', 'checked', 'check', 'activate', 'finish'),
     '<path d="M16 34 L28 46 L50 20" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'),
    (('new', 'insert', 'add'),
     '<path d="M32 14 V50 M14 32 H50" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'),
    (('alarm', 'warning'),
     '<path d="M32 10 L56 52 H8 Z" fill="none" stroke="{w}" stroke-width="4"/><path d="M32 24 V38" stroke="{w}" stroke-width="4"/><circle cx="32" cy="45" r="2.5" fill="{w}"/>'),
    (('compass', 'navigation', 'direct'),
     '<circle cx="32" cy="32" r="22" fill="none" stroke="{c}" stroke-width="3"/><path d="M32 12 L38 32 L32 52 L26 32 Z" fill="{a}"/>'),
    (('route', 'waypoint', 'transit', 'glide', 'takeoff'),
     '<path d="M12 50 L26 26 L40 38 L52 14" fill="none" stroke="{c}" stroke-width="4"/><circle cx="12" cy="50" r="4" fill="{a}"/><circle cx="26" cy="26" r="4" fill="{a}"/><circle cx="40" cy="38" r="4" fill="{a}"/><circle cx="52" cy="14" r="4" fill="{a}"/>'),
    (('fuel', 'tank'),
     '<rect x="18" y="12" width="28" height="42" rx="4" fill="none" stroke="{c}" stroke-width="4"/><rect x="22" y="32" width="20" height="18" fill="{a}"/>'),
    (('battery',),
     '<rect x="12" y="22" width="36" height="20" fill="none" stroke="{c}" stroke-width="4"/><rect x="48" y="28" width="5" height="8" fill="{c}"/><rect x="16" y="26" width="20" height="12" fill="{a}"/>'),
    (('audio', 'voice', 'volume'),
     '<path d="M12 26 H22 L34 14 V50 L22 38 H12 Z" fill="{c}"/><path d="M42 22 Q50 32 42 42" fill="none" stroke="{c}" stroke-width="4"/>'),
    (('settings', 'options', 'config', 'parameters', 'param'),
     '<circle cx="32" cy="32" r="10" fill="none" stroke="{c}" stroke-width="5"/><path d="M32 8 V18 M32 46 V56 M8 32 H18 M46 32 H56 M15 15 L22 22 M42 42 L49 49 M49 15 L42 22 M22 42 L15 49" stroke="{c}" stroke-width="5"/>'),
    (('map', 'chart', 'layers', 'terrain'),
     '<path d="M8 18 L24 12 L40 18 L56 12 V46 L40 52 L24 46 L8 52 Z" fill="none" stroke="{c}" stroke-width="4"/><path d="M24 12 V46 M40 18 V52" stroke="{c}" stroke-width="3"/>'),
    (('copy', 'usb', 'import', 'download', 'export', 'sync', 'update'),
     '<path d="M32 10 V40 M20 28 L32 40 L44 28" fill="none" stroke="{c}" stroke-width="5" stroke-linecap="round"/><path d="M12 46 V54 H52 V46" fill="none" stroke="{c}" stroke-width="4"/>'),
    (('pilot', 'crew', 'user'),
     '<circle cx="32" cy="22" r="10" fill="{c}"/><path d="M12 56 Q12 36 32 36 Q52 36 52 56 Z" fill="{c}"/>'),
    (('info', 'details', 'question', 'statistics'),
     '<circle cx="32" cy="32" r="22" fill="none" stroke="{c}" stroke-width="4"/><path d="M32 28 V46" stroke="{c}" stroke-width="5"/><circle cx="32" cy="19" r="3" fill="{c}"/>'),
    (('file', 'folder', 'logbook', 'checklist', 'list', 'save'),
     '<path d="M16 8 H40 L50 18 V56 H16 Z" fill="none" stroke="{c}" stroke-width="4"/><path d="M22 28 H44 M22 36 H44 M22 44 H38" stroke="{c}" stroke-width="3"/>'),
    (('engine', 'propeller', 'rotor', 'rotorcraft', 'vibrations'),
     '<circle cx="32" cy="32" r="5" fill="{c}"/><path d="M32 32 Q24 12 32 8 Q40 12 32 32 Q52 40 54 46 Q48 50 32 32 Q12 40 10 46 Q16 50 32 32" fill="{a}"/>'),
    (('radio', 'wireless', 'adsb', 'connect', 'traffic', 'radar'),
     '<circle cx="32" cy="44" r="4" fill="{c}"/><path d="M22 34 Q32 24 42 34 M14 26 Q32 8 50 26" fill="none" stroke="{c}" stroke-width="4"/>'),
    (('lock', 'password'),
     '<rect x="16" y="28" width="32" height="26" rx="3" fill="{c}"/><path d="M22 28 V20 Q32 8 42 20 V28" fill="none" stroke="{c}" stroke-width="5"/>'),
    (('ap', 'autopilot', 'servo'),
     '<circle cx="32" cy="32" r="22" fill="none" stroke="{c}" stroke-width="4"/><path d="M10 32 H24 L32 40 L40 32 H54" fill="none" stroke="{a}" stroke-width="4"/>'),
]


def words(name):
    base = re.sub(r'^\d+b?-', '', os.path.splitext(os.path.basename(name))[0])
    parts = re.findall(r'[A-Z]+(?=[A-Z][a-z])|[A-Z]?[a-z]+|[A-Z]+|\d+', base)
    return base, [p.lower() for p in parts]


def initials(base):
    caps = re.findall(r'[A-Z0-9]', base)
    text = ''.join(caps[:3]) if len(caps) >= 2 else base[:3]
    return text.upper()


def svg_for(name):
    base, ws = words(name)
    body = None
    for keys, shape in SHAPES:
        if any(w in keys for w in ws):
            body = shape.format(c=FG, a=ACCENT, w=WARN)
            break
    if '/Gauge/' in name:
        body = ('<circle cx="32" cy="32" r="24" fill="none" stroke="{c}" stroke-width="3"/>'
                '<path d="M32 32 L48 20" stroke="{a}" stroke-width="4"/>').format(c=FG, a=ACCENT)
    if body is None:
        body = ('<text x="32" y="40" font-family="DejaVu Sans, sans-serif" font-size="20" '
                'font-weight="bold" text-anchor="middle" fill="{c}">{t}</text>').format(c=FG, t=initials(base))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            '<title>{t}</title>\n{b}\n</svg>\n').format(t=base, b=body)


# PNG ----------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def fill(self, inside, colour):
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = colour

    def circle(self, cx, cy, r, colour, ring=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return d <= r and (ring is None or d >= r - ring)
        self.fill(inside, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour)

    def polygon(self, pts, colour):
        def inside(x, y):
            c = False
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[i - 1]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    c = not c
            return c
        self.fill(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        # A stroke with square ends: the rectangle around the segment.
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy) or 1.0
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        self.polygon([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)], colour)

    def arc(self, cx, cy, r, width, start, end, colour):
        # Degrees clockwise from 12 o'clock, start to end.
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if d > r or d < r - width:
                return False
            a = math.degrees(math.atan2(x - cx, cy - y)) % 360.0
            return (a - start) % 360.0 <= (end - start) % 360.0
        self.fill(inside, colour)

    def png(self):
        raw = b''.join(b'\x00' + b''.join(struct.pack('4B', *p) for p in row) for row in self.px)

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


WHITE = (232, 232, 232, 255)
GREY = (128, 128, 128, 255)
GREEN = (76, 175, 80, 255)
AMBER = (255, 179, 0, 255)
REDC = (229, 57, 53, 255)
CYAN = (0, 188, 212, 255)


def png_for(name):
    base = os.path.splitext(os.path.basename(name))[0]
    size = 80 if base.endswith('-80') else 64
    if name.startswith('Layout/') and base in ('ResizeV', 'ResizeH', 'Menu'):
        size = 32
    c = Canvas(size, size)
    s = size / 64.0
    low = base.lower()
    colour = WHITE
    # The colour words before 'alert': an alert point or zone may be empty,
    # amber or grey.
    for key, col in (('red', REDC), ('err', REDC), ('amber', AMBER), ('caution', AMBER),
                     ('yellow', AMBER), ('green', GREEN), ('ok', GREEN), ('low', CYAN), ('gray', GREY),
                     ('none', GREY), ('closed', GREY), ('empty', GREY), ('alert', REDC)):
        if key in low:
            colour = col
            break
    if name == 'Empty-Null.png':
        return c.png()  # fully transparent on purpose
    if name.startswith('Status/') and status_png(base, c, s, colour):
        return c.png()
    if 'light' in low or 'level' in low or 'point' in low:
        c.circle(32 * s, 32 * s, 26 * s, colour)
    elif low.startswith('bat'):
        c.rect(6 * s, 20 * s, 54 * s, 44 * s, GREY)
        c.rect(54 * s, 27 * s, 60 * s, 37 * s, GREY)
        fill = {'bat-000': 0, 'bat-033': 0.33, 'bat-066': 0.66, 'bat-100': 1.0}.get(low, 0.5)
        c.rect(9 * s, 23 * s, (9 + 42 * fill) * s, 41 * s, REDC if low == 'bat-err' else GREEN)
    elif 'arrow' in low or low.startswith('dir') or 'vario' in low:
        pts = [(32, 6), (54, 56), (32, 44), (10, 56)]
        if 'down' in low:
            pts = [(x, 64 - y) for x, y in pts]
        c.polygon([(x * s, y * s) for x, y in pts], colour)
    elif low.startswith('nondir') or 'zone' in low:
        c.circle(32 * s, 32 * s, 26 * s, colour, ring=6 * s)
    elif name.startswith('Traffic/Aircraft/') or low in ('planeside', 'aircraft'):
        c.rect(29 * s, 8 * s, 35 * s, 56 * s, colour)
        c.polygon([(6 * s, 30 * s), (58 * s, 30 * s), (58 * s, 36 * s), (6 * s, 36 * s)], colour)
        c.rect(22 * s, 50 * s, 42 * s, 54 * s, colour)
    elif name.startswith('Waypoint/'):
        c.circle(32 * s, 32 * s, 22 * s, colour if colour != WHITE else CYAN, ring=5 * s)
        if 'Airfield' in name:
            c.polygon([(28 * s, 8 * s), (36 * s, 8 * s), (36 * s, 56 * s), (28 * s, 56 * s)], colour)
        else:
            c.circle(32 * s, 32 * s, 5 * s, colour if colour != WHITE else CYAN)
    elif name.startswith('Layout/'):
        if 'ResizeV' in base:
            c.polygon([(16 * s, 28 * s), (32 * s, 8 * s), (48 * s, 28 * s)], WHITE)
            c.polygon([(16 * s, 36 * s), (32 * s, 56 * s), (48 * s, 36 * s)], WHITE)
        elif 'ResizeH' in base:
            c.polygon([(28 * s, 16 * s), (8 * s, 32 * s), (28 * s, 48 * s)], WHITE)
            c.polygon([(36 * s, 16 * s), (56 * s, 32 * s), (36 * s, 48 * s)], WHITE)
        elif 'Arc' in base:
            c.circle(32 * s, 40 * s, 24 * s, WHITE, ring=6 * s)
            c.rect(0, 40 * s, 64 * s, 64 * s, (0, 0, 0, 0))
        elif 'HBar' in base:
            c.rect(6 * s, 24 * s, 58 * s, 40 * s, GREEN)
        else:
            c.rect(12 * s, 6 * s, 52 * s, 58 * s, GREY)
            c.rect(16 * s, 10 * s, 48 * s, 54 * s, (40, 40, 40, 255))
            if 'VBar' in base:
                c.rect(26 * s, 20 * s, 38 * s, 54 * s, GREEN)
    elif name.startswith('Chart/'):
        c.circle(32 * s, 32 * s, 28 * s, (40, 40, 40, 220))
        c.circle(32 * s, 32 * s, 28 * s, WHITE, ring=3 * s)
        if 'Record' in base:
            c.circle(32 * s, 32 * s, 12 * s, REDC)
        elif 'Zoom' in base:
            c.rect(18 * s, 29 * s, 46 * s, 35 * s, WHITE)
            c.rect(29 * s, 18 * s, 35 * s, 46 * s, WHITE)
        else:
            c.polygon([(32 * s, 14 * s), (48 * s, 46 * s), (32 * s, 38 * s), (16 * s, 46 * s)], WHITE)
    elif name == 'Invalid.png':
        c.rect(4 * s, 4 * s, 60 * s, 60 * s, REDC)
        c.polygon([(12 * s, 8 * s), (56 * s, 52 * s), (52 * s, 56 * s), (8 * s, 12 * s)], WHITE)
        c.polygon([(52 * s, 8 * s), (56 * s, 12 * s), (12 * s, 56 * s), (8 * s, 52 * s)], WHITE)
    else:
        c.circle(32 * s, 32 * s, 26 * s, colour, ring=5 * s)
        c.rect(29 * s, 14 * s, 35 * s, 50 * s, colour)
    return c.png()


def status_png(base, c, s, colour):
    """The status bar's pictures, one drawing each; False for those drawn
    by the general rules (the batteries)."""
    def P(pts):
        return [(x * s, y * s) for x, y in pts]
    low = base.lower()
    if low.startswith('bat'):
        return False
    state = colour if colour != WHITE else GREEN  # a device's own state colour
    if low == 'oat':  # a thermometer
        c.circle(32 * s, 48 * s, 10 * s, WHITE)
        c.rect(27 * s, 8 * s, 37 * s, 44 * s, WHITE)
        c.rect(30 * s, 20 * s, 34 * s, 46 * s, CYAN)
        c.circle(32 * s, 48 * s, 6 * s, CYAN)
        for y in (14, 22, 30):
            c.rect(40 * s, y * s, 48 * s, (y + 2) * s, WHITE)
    elif low == 'speed3':  # a speedometer: dial and needle
        c.arc(32 * s, 38 * s, 26 * s, 5 * s, 270, 90, WHITE)
        c.line(32 * s, 38 * s, 48 * s, 20 * s, 5 * s, AMBER)
        c.circle(32 * s, 38 * s, 5 * s, WHITE)
    elif low == 'time':  # a clock
        c.circle(32 * s, 32 * s, 27 * s, WHITE, ring=5 * s)
        c.line(32 * s, 32 * s, 32 * s, 14 * s, 5 * s, WHITE)
        c.line(32 * s, 32 * s, 45 * s, 32 * s, 5 * s, WHITE)
    elif low == 'stopwatch':  # a clock with a crown and one hand
        c.circle(32 * s, 36 * s, 23 * s, WHITE, ring=5 * s)
        c.rect(28 * s, 4 * s, 36 * s, 10 * s, WHITE)
        c.rect(30 * s, 8 * s, 34 * s, 14 * s, WHITE)
        c.line(32 * s, 36 * s, 42 * s, 24 * s, 4 * s, AMBER)
    elif low == 'target':  # cross hairs in a ring
        c.circle(32 * s, 32 * s, 22 * s, WHITE, ring=4 * s)
        c.rect(30 * s, 4 * s, 34 * s, 60 * s, WHITE)
        c.rect(4 * s, 30 * s, 60 * s, 34 * s, WHITE)
        c.circle(32 * s, 32 * s, 5 * s, REDC)
    elif low == 'cdi-bar':  # a deviation scale of dots and the bar
        for x in (8, 18, 46, 56):
            c.circle(x * s, 32 * s, 4 * s, WHITE)
        c.polygon(P([(32, 6), (38, 14), (26, 14)]), WHITE)
        c.rect(37 * s, 16 * s, 42 * s, 58 * s, AMBER)
    elif low == 'beardis':  # a bearing arrow over a distance line
        c.polygon(P([(32, 4), (48, 26), (36, 26), (36, 40), (28, 40), (28, 26), (16, 26)]), WHITE)
        c.rect(6 * s, 50 * s, 58 * s, 54 * s, WHITE)
        c.rect(6 * s, 44 * s, 10 * s, 60 * s, WHITE)
        c.rect(54 * s, 44 * s, 58 * s, 60 * s, WHITE)
    elif low == 'sunset':  # half a sun on the horizon
        c.circle(32 * s, 44 * s, 16 * s, AMBER)
        c.rect(0, 44 * s, 64 * s, 64 * s, (0, 0, 0, 0))
        for a in (270, 315, 0, 45, 90):
            r = math.radians(a)
            c.line((32 + 20 * math.sin(r)) * s, (44 - 20 * math.cos(r)) * s,
                   (32 + 28 * math.sin(r)) * s, (44 - 28 * math.cos(r)) * s, 4 * s, AMBER)
        c.rect(4 * s, 46 * s, 60 * s, 50 * s, WHITE)
        c.polygon(P([(24, 54), (40, 54), (32, 62)]), WHITE)
    elif low == 'warning':  # a triangle with an exclamation mark
        c.polygon(P([(32, 4), (62, 58), (2, 58)]), AMBER)
        c.rect(29 * s, 20 * s, 35 * s, 42 * s, (20, 20, 20, 255))
        c.rect(29 * s, 47 * s, 35 * s, 53 * s, (20, 20, 20, 255))
    elif low == 'wifi':  # three arcs over a dot
        for r in (28, 19, 10):
            c.arc(32 * s, 54 * s, r * s, 5 * s, 315, 45, WHITE)
        c.circle(32 * s, 54 * s, 4 * s, WHITE)
    elif low == 'radio':  # a mast with waves on both sides
        c.polygon(P([(32, 14), (40, 60), (24, 60)]), WHITE)
        c.circle(32 * s, 14 * s, 5 * s, WHITE)
        for r in (14, 22):
            c.arc(32 * s, 14 * s, r * s, 4 * s, 45, 135, WHITE)
            c.arc(32 * s, 14 * s, r * s, 4 * s, 225, 315, WHITE)
    elif low == 'transponder':  # a box sending waves
        c.rect(6 * s, 30 * s, 38 * s, 58 * s, WHITE)
        c.rect(10 * s, 36 * s, 34 * s, 42 * s, (20, 20, 20, 255))
        for r in (12, 20, 28):
            c.arc(22 * s, 30 * s, r * s, 4 * s, 20, 80, WHITE)
    elif low.startswith('gps'):  # a satellite; its fix as bars
        c.rect(24 * s, 10 * s, 40 * s, 26 * s, state)
        c.rect(4 * s, 14 * s, 20 * s, 22 * s, state)
        c.rect(44 * s, 14 * s, 60 * s, 22 * s, state)
        c.rect(20 * s, 16 * s, 44 * s, 20 * s, state)
        bars = {'gps-2d': 2, 'gps-3d': 3, 'gps-4d': 4}.get(low, 0)
        for i in range(4):
            x = 14 + i * 10
            top = 56 - (i + 1) * 6
            c.rect(x * s, top * s, (x + 6) * s, 58 * s, GREEN if i < bars else GREY)
        if low == 'gps-err':
            c.line(8 * s, 34 * s, 56 * s, 60 * s, 5 * s, REDC)
    elif low.startswith('flarm') or low.startswith('gdl90'):
        # An aircraft seen from above with the waves of its link: FLARM
        # reports its receiver (G) and its radio (R) apart.
        body = state if low not in ('flarmr',) else GREY
        waves = state if low not in ('flarmg',) else GREY
        if low in ('flarmg', 'flarmr'):
            body, waves = (GREEN, GREY) if low == 'flarmg' else (GREY, GREEN)
        c.rect(22 * s, 24 * s, 26 * s, 60 * s, body)
        c.rect(8 * s, 38 * s, 40 * s, 43 * s, body)
        c.rect(16 * s, 54 * s, 32 * s, 58 * s, body)
        for r in (10, 18, 26):
            c.arc(40 * s, 24 * s, r * s, 4 * s, 0, 90, waves)
        if low.startswith('gdl90'):
            c.rect(44 * s, 44 * s, 60 * s, 60 * s, waves)
    elif low in ('externalsource', 'externalsourcefollowdt'):
        # An arrow coming in from outside a box; followed, the box holds
        # the direct-to arrow.
        c.rect(30 * s, 10 * s, 58 * s, 54 * s, WHITE)
        c.rect(34 * s, 14 * s, 54 * s, 50 * s, (20, 20, 20, 255))
        c.polygon(P([(4, 28), (30, 28), (30, 18), (46, 32), (30, 46), (30, 36), (4, 36)]), CYAN)
        if low == 'externalsourcefollowdt':
            c.polygon(P([(44, 18), (52, 28), (47, 28), (47, 46), (41, 46), (41, 28), (36, 28)]), GREEN)
    elif low == 'waypoint':  # a flag on its pole over the point
        c.rect(14 * s, 6 * s, 19 * s, 56 * s, WHITE)
        c.polygon(P([(19, 6), (52, 16), (19, 28)]), CYAN)
        c.circle(16 * s, 56 * s, 6 * s, WHITE)
    else:
        return False
    return True


# The classic gauges' shared pictures, loaded by name rather than through
# the tables: a dark face in a grey bezel (round and rectangular) and the
# cap over the needles' pivot.
GAUGE_FILES = ('InstrumentBaseRound-v02-A.png', 'InstrumentBaseRect-v02-A.png', 'NeedleCenter.png')


def gauge_png(name):
    if name == 'NeedleCenter.png':
        c = Canvas(64, 64)
        c.circle(32, 32, 31, (70, 70, 70, 255))
        c.circle(32, 32, 24, (20, 20, 20, 255))
        return c.png()
    c = Canvas(256, 256)
    face = (12, 12, 12, 255)
    bezel = (90, 90, 90, 255)
    if 'Round' in name:
        c.circle(128, 128, 127, bezel)
        c.circle(128, 128, 121, face)
    else:
        c.rect(0, 0, 255, 255, bezel)
        c.rect(6, 6, 249, 249, face)
    return c.png()


# The moving map's waypoint symbols, drawn centred on the point, small
# enough that all of them share the map's 256 x 256 atlas with its pens.
MAP_SYMBOLS = ('Simple.png', 'User.png', 'NavAid/VOR.png', 'NavAid/DME.png', 'NavAid/VORDME.png',
               'NavAid/NDB.png', 'NavAid/TACAN.png', 'NavAid/VORTAC.png', 'VFR/NonCumpolsory.png',
               'VFR/Cumpolsory.png', 'VFR/HeliNonCumpolsory.png', 'VFR/HeliCumpolsory.png', 'Airfield/Closed.png',
               'Airfield/Civil.png', 'Airfield/Glider.png', 'Airfield/Water.png', 'Airfield/Military.png',
               'Airfield/Heliport.png')
NAVAID = (0, 90, 170, 255)
VFRC = (0, 130, 60, 255)
FIELD = (200, 0, 120, 255)


def map_symbol_png(name):
    c = Canvas(24, 24)
    base = os.path.splitext(os.path.basename(name))[0]
    hexagon = [(12 + 9 * math.cos(math.pi / 3 * k), 12 + 9 * math.sin(math.pi / 3 * k)) for k in range(6)]
    triangle = [(12, 3), (21, 20), (3, 20)]
    if base == 'Simple':
        c.polygon(triangle, CYAN)
    elif base == 'User':
        c.polygon([(12, 2), (22, 12), (12, 22), (2, 12)], (255, 0, 200, 255))
        c.circle(12, 12, 3, WHITE)
    elif name.startswith('NavAid/'):
        if base in ('DME', 'VORDME', 'TACAN'):
            c.rect(3, 3, 21, 21, NAVAID)
            c.rect(5, 5, 19, 19, (0, 0, 0, 0))
        if base == 'NDB':
            c.circle(12, 12, 10, NAVAID, ring=2)
            c.circle(12, 12, 6, NAVAID, ring=1.5)
        if base in ('VOR', 'VORDME', 'VORTAC'):
            c.polygon(hexagon, NAVAID)
            c.polygon([(12 + 7 * math.cos(math.pi / 3 * k), 12 + 7 * math.sin(math.pi / 3 * k)) for k in range(6)],
                      (0, 0, 0, 0))
        if base in ('TACAN', 'VORTAC'):
            for k in (0, 2, 4):
                a = math.pi / 3 * k + math.pi / 6
                c.circle(12 + 9 * math.cos(a), 12 + 9 * math.sin(a), 3, NAVAID)
        c.circle(12, 12, 2, NAVAID)
    elif name.startswith('VFR/'):
        filled = not base.startswith('Non') and not base.startswith('HeliNon')
        c.polygon(triangle, VFRC)
        if not filled:
            c.polygon([(12, 8), (17, 17), (7, 17)], (0, 0, 0, 0))
        if base.startswith('Heli'):
            c.rect(9, 11, 10, 18, WHITE)
            c.rect(14, 11, 15, 18, WHITE)
            c.rect(9, 14, 15, 15, WHITE)
    else:
        colour = {'Closed': GREY, 'Military': REDC, 'Water': NAVAID}.get(base, FIELD)
        c.circle(12, 12, 10, colour, ring=3)
        if base == 'Heliport':
            c.rect(8, 6, 10, 18, colour)
            c.rect(14, 6, 16, 18, colour)
            c.rect(8, 11, 16, 13, colour)
        elif base == 'Glider':
            c.rect(3, 11, 21, 13, colour)
        elif base == 'Water':
            c.rect(6, 11, 18, 13, colour)
            c.rect(6, 15, 18, 16, colour)
        elif base == 'Closed':
            c.polygon([(6, 8), (8, 6), (18, 16), (16, 18)], colour)
            c.polygon([(16, 6), (18, 8), (8, 18), (6, 16)], colour)
        else:
            c.rect(11, 1, 13, 23, colour)
    return c.png()


def main():
    for name in GAUGE_FILES:
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(gauge_png(name))
    files = sorted(set(table_files('Pixmaps.cpp')) | set(table_files('Icons.cpp')))
    for name in files:
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if name.endswith('.svg'):
            data = svg_for(name).encode()
        else:
            data = png_for(name)
        with open(path, 'wb') as f:
            f.write(data)
    for name in MAP_SYMBOLS:
        path = os.path.join(HERE, 'Waypoint', name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(map_symbol_png(name))
    print(len(files) + len(MAP_SYMBOLS), 'files')


if __name__ == '__main__':
    main()
