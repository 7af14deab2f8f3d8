#!/usr/bin/env python3
"""Draws one picture of the picture list: fills its SVG template, renders it to PNG.

usage: make_picture.py ROW ART_DIR OUT_PNG --svg OUT_SVG [--rsvg PROGRAM]

ROW is a file that holds the picture's row of pictures.txt:

    NAME WIDTH HEIGHT TEMPLATE [KEY=VALUE ...]

Values may be quoted ("GAME OVER"); numbers are numbers, six hex digits are a colour
(text, written without '#'). The template ART_DIR/TEMPLATE is SVG text with
{{ expression }} holes: Python expressions over the row's keys, w and h (the picture's
size), cx and cy (its centre), the functions of math and a few builtins (range,
enumerate, zip, int, str, len, round, min, max, abs), so a hole may also build repeated
elements. Numbers are written with at most three decimals. A value @NAME stands for the
fragment ART_DIR/parts/NAME.svg, filled in the same way. Every template gives its root
element width {{w}} and height {{h}}, so the PNG comes out at exactly the listed size
whatever the template's viewBox.
"""

import argparse
import math
import re
import shlex
import subprocess
import sys
from pathlib import Path

HOLE = re.compile(r"\{\{(.*?)\}\}", re.S)
NUMBER = re.compile(r"-?\d+(\.\d*)?|-?\.\d+")
COLOUR = re.compile(r"[0-9a-fA-F]{6}")


def parse_row(text):
    fields = shlex.split(text, comments=True)
    if len(fields) < 4:
        raise ValueError("a row needs a name, a width, a height and a template: %r" % text)
    name, w, h, template = fields[:4]
    params = {}
    for field in fields[4:]:
        key, sep, value = field.partition("=")
        if not sep or not key.isidentifier():
            raise ValueError("%s: %r is not KEY=VALUE" % (name, field))
        params[key] = value
    return name, int(w), int(h), template, params


def number(text):
    """A parameter's value in expressions: a number, or text (six hex digits are a colour)."""
    return float(text) if NUMBER.fullmatch(text) and not COLOUR.fullmatch(text) else text


def fill(text, scope, where, raw):
    def hole(match):
        if match.group(1).strip() in raw:  # a plain parameter keeps its text ("000000")
            return raw[match.group(1).strip()]
        try:
            value = eval(match.group(1), scope)  # our own art files
        except Exception as error:
            raise ValueError("%s: cannot fill {{%s}}: %s" % (where, match.group(1), error))
        if isinstance(value, (int, float)):
            return ("%.3f" % value).rstrip("0").rstrip(".")
        return str(value)

    return HOLE.sub(hole, text)


def draw(row_text, art_dir):
    name, w, h, template, params = parse_row(row_text)
    scope = {k: v for k, v in vars(math).items() if not k.startswith("_")}
    scope.update(__builtins__={}, range=range, enumerate=enumerate, zip=zip, int=int, str=str,
                 len=len, round=round, min=min, max=max, abs=abs)
    scope.update(w=w, h=h, cx=w / 2, cy=h / 2)
    raw = {k: v for k, v in params.items() if not v.startswith("@")}
    scope.update({k: number(v) for k, v in raw.items()})
    for key, value in params.items():
        if value.startswith("@"):
            part = art_dir / "parts" / (value[1:] + ".svg")
            raw[key] = scope[key] = fill(part.read_text(), scope, "%s (%s)" % (name, part.name),
                                         raw)
    return name, fill((art_dir / template).read_text(), scope, "%s (%s)" % (name, template),
                      raw)


def main():
    parser = argparse.ArgumentParser(description="Draws one picture of the picture list.")
    parser.add_argument("row", type=Path)
    parser.add_argument("art_dir", type=Path)
    parser.add_argument("out_png", type=Path)
    parser.add_argument("--svg", type=Path, required=True, help="where to keep the filled SVG")
    parser.add_argument("--rsvg", default="rsvg-convert")
    args = parser.parse_args()

    try:
        _, svg = draw(args.row.read_text(), args.art_dir)
    except (OSError, ValueError) as error:
        sys.exit("make_picture: %s" % error)
    args.svg.parent.mkdir(parents=True, exist_ok=True)
    args.svg.write_text(svg)
    args.out_png.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run([args.rsvg, "--format", "png", "-o", str(args.out_png), str(args.svg)],
                   check=True)


if __name__ == "__main__":
    main()
