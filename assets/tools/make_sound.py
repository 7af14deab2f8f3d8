#!/usr/bin/env python3
"""Synthesises one sound of the sound list with sox and encodes it to MP3.

usage: make_sound.py RECIPE OUT_MP3 --work DIR [--sox PROGRAM]

A .sox recipe is a sox effects chain that starts from silence ('#' starts a comment);
':' separates chains that play one after the other.

A .tune recipe is a score. Its lines:

    tempo BPM                 beats per minute
    time BEATS                beats per bar; every bar of every voice must add up
    voice NAME INSTRUMENT GAIN
      NOTE NOTE | NOTE ...    the voice's notes, on as many lines as it takes
    post EFFECTS              sox effects for the mixed tune (reverb, ...)

A note is PITCH[:BEATS] (one beat when BEATS is left out): a pitch such as G4, F#4 or Bb3,
r for a rest, or x for a hit of a pitchless instrument. '|' marks a bar line. Each
instrument is a few partials; sox renders every partial of a voice as one chain per note,
and the partials of all voices are then mixed by their gains, normalised and encoded.

Every sound, effect or music, is normalised to the same peak (PEAK): the game plays the
music and its effects at full volume and the mixer adds them, so the music and two effects
at once must stay below full scale. One peak for all keeps the balance between them.
"""

import argparse
import math
import re
import shlex
import subprocess
import sys
from pathlib import Path

RATE = 44100
# The music and two effects at PEAK add up to 0.9 of full scale; the tenth left over is for
# the MP3 encoder, whose decoded peaks can stray from the peak it was given.
PEAK = 0.9 / 3
PEAK_GAIN = ["gain", "-n", "%.2f" % (20 * math.log10(PEAK))]  # -10.46 dBFS
COMMENT = re.compile(r"(^|\s)#.*")  # '#' after a space; F#4 is a pitch

# instrument: its partials (sox generator, frequency factor, gain, extra effects, envelope).
# Envelopes: bell decays from the start, tone holds and releases, pluck lets the generator
# decay, hit is a short burst.
INSTRUMENTS = {
    "bell": [("sine", 1.0, 1.0, [], "bell"), ("sine", 2.0, 0.35, [], "bell"),
             ("sine", 3.0, 0.15, [], "bell")],
    "lead": [("triangle", 1.0, 1.0, [], "tone"),
             ("square", 1.0, 0.1, ["lowpass", "2500"], "tone"), ("sine", 2.0, 0.25, [], "bell")],
    "bass": [("pluck", 1.0, 1.0, [], "pluck"), ("sine", 1.0, 0.5, [], "bell")],
    "brass": [("sawtooth", 1.0, 1.0, ["lowpass", "1400", "tremolo", "6", "40"], "tone"),
              ("square", 0.5, 0.25, ["lowpass", "600"], "tone")],
    "sleigh": [("whitenoise", 0.0, 1.0, ["highpass", "6000"], "hit")],
}

NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(pitch):
    """Frequency of a pitch such as A4, F#4 or Bb3 (A4 = 440 Hz)."""
    steps = NOTE_STEPS[pitch[0].upper()]
    rest = pitch[1:]
    while rest and rest[0] in "#b":
        steps += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2 ** ((steps + 12 * (int(rest) - 4)) / 12)


def read_tune(path):
    tune = {"tempo": 120.0, "time": None, "voices": [], "post": []}
    for number, line in enumerate(path.read_text().splitlines(), start=1):
        words = COMMENT.sub("", line).split()
        if not words:
            continue
        key = words[0]
        if key == "tempo":
            tune["tempo"] = float(words[1])
        elif key == "time":
            tune["time"] = float(words[1])
        elif key == "voice":
            name, instrument, gain = words[1], words[2], float(words[3])
            if instrument not in INSTRUMENTS:
                raise ValueError("%s:%d: no instrument %r" % (path, number, instrument))
            tune["voices"].append({"name": name, "instrument": instrument, "gain": gain,
                                   "bars": [[]]})
        elif key == "post":
            tune["post"] += words[1:]
        elif tune["voices"]:
            bars = tune["voices"][-1]["bars"]
            for word in words:
                if word == "|":
                    bars.append([])
                else:
                    pitch, _, beats = word.partition(":")
                    bars[-1].append((pitch, float(beats) if beats else 1.0))
        else:
            raise ValueError("%s:%d: notes before any voice" % (path, number))
    for voice in tune["voices"]:
        voice["bars"] = [bar for bar in voice["bars"] if bar]
        if tune["time"]:
            for index, bar in enumerate(voice["bars"], start=1):
                beats = sum(b for _, b in bar)
                if abs(beats - tune["time"]) > 1e-6:
                    raise ValueError("%s: voice %s, bar %d has %g beats" %
                                     (path, voice["name"], index, beats))
    return tune


def envelope(kind, length):
    """sox fade effect for one note of length samples."""
    if kind == "bell":  # decays from the start
        return ["fade", "l", "%ds" % min(180, length), "%ds" % length, "%ds" % length]
    if kind == "pluck":  # the generator decays by itself; only end it cleanly
        return ["fade", "q", "%ds" % min(90, length), "%ds" % length,
                "%ds" % min(2200, length // 2)]
    release = min(2600, length // 3)  # tone: holds, then releases
    return ["fade", "q", "%ds" % min(440, length), "%ds" % length, "%ds" % release]


def partial_chains(notes, seconds_per_beat, partial):
    """sox effects that play one partial of a voice: one chain per note, joined by ':'."""
    kind, factor, _, extra, env = partial
    pitchless = kind.endswith("noise")
    chains, beat = [], 0.0
    for pitch, beats in notes:
        start = round(beat * seconds_per_beat * RATE)
        beat += beats
        length = round(beat * seconds_per_beat * RATE) - start
        if pitch == "r":
            chains.append(["synth", "%ds" % length, "sine", "0"])
            continue
        if (pitch == "x") != pitchless:
            raise ValueError("%s cannot play %r" % (kind, pitch))
        sounding = min(length, round(0.12 * RATE)) if env == "hit" else length
        generator = [kind] if pitchless else [kind, "%.3f" % (frequency(pitch) * factor)]
        chain = ["synth", "%ds" % sounding] + generator + ["gain", "-6"] + extra  # headroom
        if env == "hit":
            chain += ["fade", "q", "%ds" % min(80, sounding), "%ds" % sounding,
                      "%ds" % (sounding - min(80, sounding))]
            chain += ["pad", "0", "%ds" % (length - sounding)]
        else:
            chain += envelope(env, length)
        chains.append(chain)
    return [word for i, chain in enumerate(chains) for word in ([":"] if i else []) + chain]


def render_tune(path, out, work, sox):
    tune = read_tune(path)
    seconds_per_beat = 60.0 / tune["tempo"]
    parts = []
    for voice in tune["voices"]:
        notes = [note for bar in voice["bars"] for note in bar]
        for index, partial in enumerate(INSTRUMENTS[voice["instrument"]]):
            part = work / ("%s-%d.wav" % (voice["name"], index))
            effects = partial_chains(notes, seconds_per_beat, partial)
            run([sox, "-R", "-r", str(RATE), "-c", "1", "-n", "-b", "16", str(part)] + effects)
            parts.append((voice["gain"] * partial[2], part))
    total = sum(gain for gain, _ in parts)  # weights that add up to 1 cannot clip the mix
    inputs = [word for gain, part in parts for word in ("-v", "%.4f" % (gain / total), str(part))]
    mix = ["-m"] + inputs if len(parts) > 1 else inputs
    run([sox, "-R"] + mix + ["-C", "128", str(out)] + tune["post"] + PEAK_GAIN)


def render_effect(path, out, work, sox):
    effects = shlex.split(path.read_text(), comments=True)
    raw = work / "effect.wav"
    run([sox, "-R", "-r", str(RATE), "-c", "1", "-n", "-b", "16", str(raw)] + effects)
    run([sox, "-R", str(raw), "-C", "128", str(out)] + PEAK_GAIN)


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("%s failed:\n%s" % (shlex.join(command[:8]) + " ...", result.stderr))
    if "WARN" in result.stderr:  # clipping and the like: worth seeing in the build log
        sys.stderr.write(result.stderr)


def main():
    parser = argparse.ArgumentParser(description="Synthesises one sound of the sound list.")
    parser.add_argument("recipe", type=Path)
    parser.add_argument("out_mp3", type=Path)
    parser.add_argument("--work", type=Path, required=True, help="folder for the parts")
    parser.add_argument("--sox", default="sox")
    args = parser.parse_args()

    args.work.mkdir(parents=True, exist_ok=True)
    args.out_mp3.parent.mkdir(parents=True, exist_ok=True)
    try:
        if args.recipe.suffix == ".tune":
            render_tune(args.recipe, args.out_mp3, args.work, args.sox)
        else:
            render_effect(args.recipe, args.out_mp3, args.work, args.sox)
    except (OSError, ValueError, RuntimeError) as error:
        sys.exit("make_sound: %s" % error)


if __name__ == "__main__":
    main()
