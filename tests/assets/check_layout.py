#!/usr/bin/env python3
"""Checks the gameplay rules that the picture sizes have to keep.

The sizes come from the built PNG files (--assets DIR) or from the picture list
(--list FILE). The levels and the map's buttons come from the game itself: --layout
PROGRAM runs level_layout (built from tests/assets/level_layout.cpp with the tests, as
build/test/level_layout), which prints every level of the level list as its table
places it and the map's level buttons. Design units, origin lower left, y up; rotations
in degrees, positive = clockwise. Without --layout only the rules that need no level are
checked.

Rules:
  - all pictures of one sprite have one size;
  - no two pupils' boxes overlap;
  - every girl's look catches the player's boy standing at that girl, at every
    sight-line width the level can have;
  - the pause button lies outside the pause panel and its items, the turning
    "more" box never touches the pause box, and buttons that share a screen or
    a panel do not overlap;
  - the path drawn on the map (the strokes of class "route" in art/map_bg.svg, as the
    picture list fills it) passes through every level button in the levels' order.
Boxes are axis-aligned in the parent's coordinates; touching edges intersect.
"""

import argparse
import math
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

SOURCES = Path(__file__).resolve().parents[2] / "assets"
sys.path.insert(0, str(SOURCES / "tools"))
import make_picture  # noqa: E402  (the asset build's own template filling)

# ---------------------------------------------------------------------------
# The levels and the map, from the game.


class Layout:
    """What level_layout printed: per level the sight line's point and widths, the cast
    (level, pupil, start picture, x, y, probeAngle, probeLength; boys have no look), and
    the map's level buttons (level, x, y) in the levels' order."""

    def __init__(self, text=""):
        self.probes, self.cast, self.buttons = {}, [], []
        for line in text.splitlines():
            f = line.split()
            if not f:
                continue
            if f[0] == "probe":
                self.probes[int(f[1])] = ((float(f[2]), float(f[3])),
                                          tuple(float(w) for w in f[4:]))
            elif f[0] == "pupil" and len(f) in (6, 8):
                look = (float(f[6]), float(f[7])) if len(f) == 8 else (None, None)
                self.cast.append((int(f[1]), f[2], f[3], float(f[4]), float(f[5])) + look)
            elif f[0] == "button":
                self.buttons.append((int(f[1]), float(f[2]), float(f[3])))
            else:
                raise ValueError("level_layout printed a line it has no form for: %r" % line)

    @staticmethod
    def from_program(program):
        run = subprocess.run([program], capture_output=True, text=True)
        if run.returncode != 0:
            raise ValueError("%s failed (%d): %s" % (program, run.returncode, run.stderr.strip()))
        return Layout(run.stdout)


# Pictures shown by one sprite, or stacked on one point, must share one size.
SPRITE_GROUPS = [
    ["Main_Charcter_boy1_1.png", "Main_Charcter_boy1_2.png", "Main_Charcter_boy_back.png",
     "Main_Charcter_sad.png"],
    ["Chacter_Girl1_1.png", "Chacter_Girl1_2.png"],
    ["Chacter_Girl2_1.png", "Chacter_Girl2_2.png"],
    ["Chacter_Girl3_1.png", "Chacter_Girl3_2.png"],
    ["Chacter_Boy1.png", "Chacter_Boy1_1.png"],
    ["Chacter_Boy2.png", "Chacter_Boy2_1.png"],
    ["Teache_1_1.png", "Teache_1_2.png"],
    ["Teacher2_1.png", "Teacher2_2.png"],
    ["Teacher3_1.png", "Teacher3_2.png"],
    ["Teacher4_1.png", "Teacher4_2.png"],
    ["Princeplal_1.png", "Princeplal_2.png"],
    ["door_light1.png", "door_light_2.png"],
    ["close.png", "open.png", "frame.png"],
    ["Main_Santa_1.png", "Main_Santa_2.png"],
    ["Main_beer_%d.png" % i for i in range(1, 7)],
    ["Main_tree.png", "Main_tree_light.png", "Main_tree_glow.png"],
    ["sound1.png", "mute.png"],
    ["Pause_sound.png", "Pause_mute.png"],
    # A radial dial is placed on its frame's lower-left corner, so it covers the frame exactly.
    ["Main_watch.png", "Level_watch_progrssfill.png"],
]

# Buttons hit-tested by box, per screen: picture, x, y, turns (its box is then taken at
# every angle).
PAUSE_BUTTON = ("pause_btn.png", 713, 860, False)
LEVEL_MORE = ("more.png", 725, 745, True)
TITLE_BUTTONS = [("Play.png", 319, 463, True), ("more.png", 325, 313, True),
                 ("sound1.png", 61, 51, False)]
MAP_HOME = ("Map_home.png", 725, 909, False)


def map_buttons(layout):
    return [MAP_HOME] + [("Map_Level_%d.png" % n, x, y, False) for n, x, y in layout.buttons]


# Panel items with a callback; the panel pictures themselves sit at the screen centre.
PAUSE_ITEMS = [("Pause_resume.png", 381, 472, False), ("Pause_home.png", 214, 254, False),
               ("Pause_sound.png", 392, 254, False), ("Pause_refresh.png", 561, 254, False)]
PAUSE_PICTURES = [("Pause_panel.png", 384, 512, False), ("Pause_boy1.png", 365, 830, False)]
GAME_OVER_ITEMS = [("Game_Over_Restart2.png", 385, 547, False),
                   ("Game_Over_home.png", 385, 426, False)]
COMPLETE_ITEMS = [("refresh.png", 250, 540, False), ("level_screen.png", 385, 426, False),
                  ("next.png", 502, 540, False)]

# ---------------------------------------------------------------------------
# Geometry.


def box(size, x, y, anchor=(0.5, 0.5), scale=(1.0, 1.0), rot=0.0):
    """Axis-aligned box (x0, y0, x1, y1) around a picture placed at (x, y)."""
    w, h = size[0] * scale[0], size[1] * scale[1]
    a = math.radians(rot)
    c, s = math.cos(a), math.sin(a)
    xs, ys = [], []
    for cx in (-anchor[0] * w, (1 - anchor[0]) * w):
        for cy in (-anchor[1] * h, (1 - anchor[1]) * h):
            xs.append(x + cx * c + cy * s)  # clockwise turn, y up
            ys.append(y - cx * s + cy * c)
    return min(xs), min(ys), max(xs), max(ys)


def turning_box(size, x, y):
    """Box that holds the picture's box at every angle (a circle round its diagonal)."""
    r = math.hypot(size[0], size[1]) / 2
    return x - r, y - r, x + r, y + r


def overlap(a, b):
    """Depth of the intersection of two boxes; >= 0 when they intersect (edges count)."""
    return min(a[2] - b[0], b[2] - a[0], a[3] - b[1], b[3] - a[1])


def button_box(sizes, button):
    name, x, y, turns = button
    return turning_box(sizes[name], x, y) if turns else box(sizes[name], x, y)


# ---------------------------------------------------------------------------
# Sizes.


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def sizes_from_assets(folder, names):
    return {n: png_size(Path(folder) / n) for n in names}


def sizes_from_list(path):
    sizes = {}
    for line in Path(path).read_text().splitlines():
        fields = line.split("#", 1)[0].split()
        if fields:
            sizes[fields[0]] = (int(fields[1]), int(fields[2]))
    return sizes


def needed_names(layout):
    names = {n for g in SPRITE_GROUPS for n in g} | {row[2] for row in layout.cast}
    buttons = (TITLE_BUTTONS + map_buttons(layout) + PAUSE_ITEMS + PAUSE_PICTURES +
               GAME_OVER_ITEMS + COMPLETE_ITEMS + [PAUSE_BUTTON, LEVEL_MORE])
    return names | {b[0] for b in buttons} | {"line.png"}


# ---------------------------------------------------------------------------
# The map picture's path.

MAP_PICTURE = "Map_BG.png"
MAP_TEMPLATE = "assets/art/map_bg.svg"
# A button lies on the path when its design point is within the red footprints' half-width
# (6 / 2) of the path's middle line.
ON_PATH = 3.0


def route_strokes(sources):
    """The map picture's route strokes as the picture list fills its template: each a list
    of points in design units (y up)."""
    rows = [line for line in (sources / "pictures.txt").read_text().splitlines()
            if line.split("#", 1)[0].split()[:1] == [MAP_PICTURE]]
    if len(rows) != 1:
        raise ValueError("pictures.txt has %d rows for %s" % (len(rows), MAP_PICTURE))
    _, svg = make_picture.draw(rows[0], sources / "art")
    root = ET.fromstring(svg)
    height = float(root.get("viewBox").split()[3])
    strokes = []
    for path in root.iter("{http://www.w3.org/2000/svg}path"):
        if "route" not in path.get("class", "").split():
            continue
        d = path.get("d")
        if not re.fullmatch(r"\s*(M\s*[-\d.]+[ ,]+[-\d.]+)(\s*L\s*[-\d.]+[ ,]+[-\d.]+)*\s*", d):
            raise ValueError("%s: a route stroke that is not made of M and L steps: %r" %
                             (MAP_TEMPLATE, d))
        points = re.findall(r"([-\d.]+)[ ,]+([-\d.]+)", d)
        strokes.append([(float(x), height - float(y)) for x, y in points])
    return strokes


def nearest_on(stroke, p):
    """Distance from p to the polyline and how far along it the nearest point lies."""
    best, along, walked = math.inf, 0.0, 0.0
    for (ax, ay), (bx, by) in zip(stroke, stroke[1:] or stroke):
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) /
                                                 length ** 2))
        d = math.hypot(ax + t * dx - p[0], ay + t * dy - p[1])
        if d < best:
            best, along = d, walked + t * length
        walked += length
    return best, along


def check_route(layout, sources):
    strokes = route_strokes(sources)
    if not strokes:
        return ['map: %s draws no stroke of class "route"' % MAP_TEMPLATE]
    off, early = {}, {}  # level -> [(stroke, distance)], level -> [(stroke, level before)]
    for i, stroke in enumerate(strokes, start=1):
        previous = None
        for n, x, y in layout.buttons:
            distance, along = nearest_on(stroke, (x, y))
            if distance > ON_PATH:
                off.setdefault(n, []).append((i, distance))
                continue
            if previous is not None and along < previous[1]:
                early.setdefault(n, []).append((i, previous[0]))
            previous = (n, along)

    def which(rows):
        return "route stroke%s %s of %d" % ("s" if len(rows) > 1 else "",
                                            ", ".join(str(r[0]) for r in rows), len(strokes))

    faults = []
    for n, x, y in layout.buttons:
        if n in off:
            faults.append("map: level %d's button (%g, %g) is off the path drawn in %s "
                          "(%.0f from it; %s)" % (n, x, y, MAP_TEMPLATE,
                                                  min(d for _, d in off[n]), which(off[n])))
        if n in early:
            faults.append("map: the path drawn in %s reaches level %d's button before level "
                          "%d's (%s)" % (MAP_TEMPLATE, n, early[n][0][1], which(early[n])))
    return faults


# ---------------------------------------------------------------------------
# Rules; each returns a list of faults.


def check_groups(sizes):
    return ["%s differ in size: %s" % (g[0], {n: sizes[n] for n in g})
            for g in SPRITE_GROUPS if len({sizes[n] for n in g}) > 1]


def sprite_size(sizes, picture):
    """Size shared by every picture of the sprite that starts with this picture."""
    group = next((g for g in SPRITE_GROUPS if picture in g), [picture])
    return sizes[group[0]]


def check_pupils(sizes, layout):
    faults = []
    for level in layout.probes:
        cast = [r for r in layout.cast if r[0] == level]
        for i, a in enumerate(cast):
            for b in cast[i + 1:]:
                depth = overlap(box(sprite_size(sizes, a[2]), a[3], a[4]),
                                box(sprite_size(sizes, b[2]), b[3], b[4]))
                if depth >= 0:
                    faults.append("level %d: %s and %s overlap" % (level, a[1], b[1]))
    return faults


def catch_depth(sizes, layout, girl_row, width):
    """Overlap depth of the look at this girl with the player's boy standing at her."""
    (px, py), _ = layout.probes[girl_row[0]]
    _, _, _, gx, gy, angle, length = girl_row
    line = box(sizes["line.png"], px, py, anchor=(1, 1), scale=(width, length), rot=angle)
    boy = box(sizes["Main_Charcter_boy_back.png"], gx, gy)
    return overlap(line, boy)


def check_looks(sizes, layout, report):
    faults = []
    for row in layout.cast:
        if row[5] is None:
            continue
        level = row[0]
        widths = layout.probes[level][1]
        depths = [catch_depth(sizes, layout, row, w) for w in widths]
        if report:
            print("level %2d %s: catch depth %s" %
                  (level, row[1], ", ".join("%.0f at x scale %g" % (d, w)
                                            for d, w in zip(depths, widths))))
        for d, w in zip(depths, widths):
            if d < 0:
                faults.append("level %d: the look at %s misses the boy at her (x scale %g, "
                              "%.1f short)" % (level, row[1], w, -d))
    return faults


def check_buttons(sizes, layout):
    faults = []

    def apart(a, b, what):
        if overlap(button_box(sizes, a), button_box(sizes, b)) >= 0:
            faults.append("%s: %s and %s overlap" % (what, a[0], b[0]))

    apart(PAUSE_BUTTON, LEVEL_MORE, "level")
    for item in PAUSE_PICTURES + PAUSE_ITEMS:
        apart(PAUSE_BUTTON, item, "pause panel")
    for what, group in (("title", TITLE_BUTTONS), ("map", map_buttons(layout)),
                        ("pause panel", PAUSE_ITEMS), ("game-over panel", GAME_OVER_ITEMS),
                        ("level-complete panel", COMPLETE_ITEMS)):
        for i, a in enumerate(group):
            for b in group[i + 1:]:
                apart(a, b, what)
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--assets", help="the built resource folder")
    source.add_argument("--list", help="the picture list")
    parser.add_argument("--layout", metavar="PROGRAM",
                        help="level_layout (build/test/level_layout): the levels and the map's buttons")
    parser.add_argument("--report", action="store_true", help="print every catch depth")
    args = parser.parse_args()

    try:
        layout = Layout.from_program(args.layout) if args.layout else Layout()
        if args.assets:
            sizes = sizes_from_assets(args.assets, needed_names(layout))
        else:
            sizes = sizes_from_list(args.list)
        faults = check_groups(sizes) + check_buttons(sizes, layout)
        if args.layout:
            faults += check_pupils(sizes, layout) + check_looks(sizes, layout, args.report)
            faults += check_route(layout, SOURCES)
        else:
            print("no --layout: the pupils, the looks, the map's level buttons and its path "
                  "are not checked")
    except (OSError, ValueError) as error:
        sys.exit("check_layout: %s" % error)
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
