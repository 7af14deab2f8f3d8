#!/usr/bin/env python3
"""Checks the gameplay rules that the picture sizes have to keep.

The sizes come from the built PNG files (--assets DIR) or from the picture list
(--list FILE). The level data below is transcribed from the level tables: design
units, origin lower left, y up; rotations in degrees, positive = clockwise.

Rules:
  - all pictures of one sprite have one size;
  - no two pupils' boxes overlap;
  - every girl's look catches the player's boy standing at that girl, at every
    sight-line width the level can have;
  - the pause button lies outside the pause panel and its items, the turning
    "more" box never touches the pause box, and buttons that share a screen or
    a panel do not overlap.
Boxes are axis-aligned in the parent's coordinates; touching edges intersect.
"""

import argparse
import math
import struct
import sys
from pathlib import Path

# ---------------------------------------------------------------------------
# Level data.

# level: sight line's point, its x scales (the build's 0.5, then the reset at a touch end)
PROBES = {
    1: ((396, 741), (0.5, 1.0)),
    2: ((397, 731), (0.5, 1.0)),
    3: ((398, 749), (0.5, 1.0)),
    4: ((391, 794), (0.5,)),  # a touch end leaves the scale alone
    5: ((398, 711), (0.5, 1.0)),
    6: ((398, 749), (0.5, 0.1)),
    7: ((527, 667), (0.5, 0.1)),
    8: ((367, 767), (0.5, 0.1)),
    9: ((383, 689), (0.5, 0.1)),
    10: ((364, 729), (0.5, 0.1)),
}

# level, pupil, start picture, x, y, probeAngle, probeLength (boys have no look)
CAST = [
    (1, "girl1", "Chacter_Girl1_1.png", 165, 383, 40, 1.7),
    (1, "girl2", "Chacter_Girl2_1.png", 390, 326, 0, 1.7),
    (1, "girl3", "Chacter_Girl3_1.png", 670, 137, -30, 2.0),
    (1, "boy1", "Chacter_Boy1.png", 631, 371, None, None),
    (1, "boy2", "Chacter_Boy2.png", 131, 134, None, None),
    (2, "girl1", "Chacter_Girl1_1.png", 108, 397, 40, 1.5),
    (2, "girl2", "Chacter_Girl2_1.png", 396, 242, 0, 1.5),
    (2, "girl3", "Chacter_Girl3_1.png", 129, 127, 20, 2.0),
    (2, "boy2", "Chacter_Boy2.png", 650, 395, None, None),
    (3, "girl1", "Chacter_Girl1_1.png", 385, 495, 0, 1.5),
    (3, "girl2", "Chacter_Girl2_1.png", 127, 112, 30, 2.0),
    (3, "girl3", "Chacter_Girl3_1.png", 408, 267, 0, 1.7),
    (3, "girl4", "Chacter_Girl2_1.png", 667, 433, -40, 1.5),
    (3, "boy1", "Chacter_Boy1.png", 128, 424, None, None),
    (4, "girl1", "Chacter_Girl1_1.png", 688, 249, -40, 2.0),
    (4, "girl2", "Chacter_Girl2_1.png", 158, 409, 40, 1.5),
    (4, "girl3", "Chacter_Girl3_1.png", 506, 113, -10, 2.0),
    (4, "girl4", "Chacter_Girl3_1.png", 494, 420, -20, 1.5),
    (4, "boy1", "Chacter_Boy1.png", 686, 430, None, None),
    (4, "boy2", "Chacter_Boy2.png", 250, 273, None, None),
    (5, "girl1", "Chacter_Girl3_1.png", 553, 342, -30, 1.5),
    (5, "girl2", "Chacter_Girl2_1.png", 678, 160, -30, 2.0),
    (5, "girl3", "Chacter_Girl1_1.png", 164, 154, 20, 2.0),
    (5, "girl4", "Chacter_Girl2_1.png", 226, 351, 20, 1.5),
    (6, "girl1", "Chacter_Girl2_1.png", 131, 360, 30, 1.5),
    (6, "girl2", "Chacter_Girl1_1.png", 677, 360, -40, 1.5),
    (6, "girl3", "Chacter_Girl3_1.png", 384, 350, 0, 1.5),
    (6, "girl4", "Chacter_Girl1_1.png", 382, 103, 0, 2.0),
    (6, "boy1", "Chacter_Boy1.png", 106, 118, None, None),
    (7, "girl1", "Chacter_Girl2_1.png", 671, 203, -20, 2.0),
    (7, "girl2", "Chacter_Girl1_1.png", 93, 213, 40, 2.0),
    (7, "girl3", "Chacter_Girl3_1.png", 397, 169, 10, 2.0),
    (7, "girl4", "Chacter_Girl1_1.png", 392, 357, 15, 1.5),
    (7, "girl5", "Chacter_Girl2_1.png", 99, 416, 50, 1.5),
    (7, "boy1", "Chacter_Boy1.png", 636, 410, None, None),
    (8, "girl1", "Chacter_Girl3_1.png", 651, 387, -40, 2.0),
    (8, "girl2", "Chacter_Girl2_1.png", 668, 127, -30, 2.0),
    (8, "girl3", "Chacter_Girl3_1.png", 124, 118, 20, 2.0),
    (8, "girl4", "Chacter_Girl1_1.png", 392, 357, -10, 1.5),
    (8, "boy2", "Chacter_Boy2.png", 90, 408, None, None),
    (9, "girl1", "Chacter_Girl2_1.png", 651, 387, -40, 2.0),
    (9, "girl2", "Chacter_Girl1_1.png", 668, 127, -30, 2.0),
    (9, "girl3", "Chacter_Girl2_1.png", 124, 118, 20, 2.0),
    (9, "girl4", "Chacter_Girl3_1.png", 392, 357, -10, 1.5),
    (9, "boy2", "Chacter_Boy2.png", 90, 408, None, None),
    (10, "girl1", "Chacter_Girl2_1.png", 640, 473, -50, 1.5),
    (10, "girl2", "Chacter_Girl1_1.png", 108, 469, 50, 1.5),
    (10, "girl3", "Chacter_Girl2_1.png", 263, 321, 10, 1.1),
    (10, "girl4", "Chacter_Girl3_1.png", 539, 320, -30, 1.5),
    (10, "girl5", "Chacter_Girl1_1.png", 633, 136, -30, 2.0),
]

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
MAP_BUTTONS = [("Map_home.png", 725, 909, False)] + [
    ("Map_Level_%d.png" % n, x, y, False)
    for n, (x, y) in enumerate([(169, 60), (192, 355), (184, 680), (380, 847), (375, 527),
                                (316, 260), (635, 90), (584, 399), (547, 559), (686, 790)],
                               start=1)
]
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


def needed_names():
    names = {n for g in SPRITE_GROUPS for n in g} | {row[2] for row in CAST}
    buttons = (TITLE_BUTTONS + MAP_BUTTONS + PAUSE_ITEMS + PAUSE_PICTURES + GAME_OVER_ITEMS +
               COMPLETE_ITEMS + [PAUSE_BUTTON, LEVEL_MORE])
    return names | {b[0] for b in buttons} | {"line.png"}


# ---------------------------------------------------------------------------
# Rules; each returns a list of faults.


def check_groups(sizes):
    return ["%s differ in size: %s" % (g[0], {n: sizes[n] for n in g})
            for g in SPRITE_GROUPS if len({sizes[n] for n in g}) > 1]


def sprite_size(sizes, picture):
    """Size shared by every picture of the sprite that starts with this picture."""
    group = next((g for g in SPRITE_GROUPS if picture in g), [picture])
    return sizes[group[0]]


def check_pupils(sizes):
    faults = []
    for level in PROBES:
        cast = [r for r in CAST if r[0] == level]
        for i, a in enumerate(cast):
            for b in cast[i + 1:]:
                depth = overlap(box(sprite_size(sizes, a[2]), a[3], a[4]),
                                box(sprite_size(sizes, b[2]), b[3], b[4]))
                if depth >= 0:
                    faults.append("level %d: %s and %s overlap" % (level, a[1], b[1]))
    return faults


def catch_depth(sizes, level, girl_row, width):
    """Overlap depth of the look at this girl with the player's boy standing at her."""
    (px, py), _ = PROBES[level]
    _, _, _, gx, gy, angle, length = girl_row
    line = box(sizes["line.png"], px, py, anchor=(1, 1), scale=(width, length), rot=angle)
    boy = box(sizes["Main_Charcter_boy_back.png"], gx, gy)
    return overlap(line, boy)


def check_looks(sizes, report):
    faults = []
    for row in CAST:
        if row[5] is None:
            continue
        level = row[0]
        depths = [catch_depth(sizes, level, row, w) for w in PROBES[level][1]]
        if report:
            print("level %2d %s: catch depth %s" %
                  (level, row[1], ", ".join("%.0f at x scale %g" % (d, w)
                                            for d, w in zip(depths, PROBES[level][1]))))
        for d, w in zip(depths, PROBES[level][1]):
            if d < 0:
                faults.append("level %d: the look at %s misses the boy at her (x scale %g, "
                              "%.1f short)" % (level, row[1], w, -d))
    return faults


def check_buttons(sizes):
    faults = []

    def apart(a, b, what):
        if overlap(button_box(sizes, a), button_box(sizes, b)) >= 0:
            faults.append("%s: %s and %s overlap" % (what, a[0], b[0]))

    apart(PAUSE_BUTTON, LEVEL_MORE, "level")
    for item in PAUSE_PICTURES + PAUSE_ITEMS:
        apart(PAUSE_BUTTON, item, "pause panel")
    for what, group in (("title", TITLE_BUTTONS), ("map", MAP_BUTTONS),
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
    parser.add_argument("--report", action="store_true", help="print every catch depth")
    args = parser.parse_args()

    if args.assets:
        sizes = sizes_from_assets(args.assets, needed_names())
    else:
        sizes = sizes_from_list(args.list)
    faults = check_groups(sizes) + check_pupils(sizes) + check_looks(sizes, args.report)
    faults += check_buttons(sizes)
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
