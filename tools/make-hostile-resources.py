#!/usr/bin/env python3
"""Writes resource files made to cost a loader as much as they can, to measure and test it.

Usage: tools/make-hostile-resources.py DIR

  chunk-claims-2gib.png     141 bytes: a 16 x 16 header, then a text chunk claiming 2 GiB
  endless-image-data.png    about 4 MB: a 1024 x 1024 picture whose image data inflates to
                            4 GiB, its rows followed by zeros
  endless-huge-particles.plist
                            every number inside its range: 10000 particles of size 100000,
                            endless

Each file replaces one of the game's by copying it over it in a copy of the resource folder.
"""
import struct
import sys
import zlib
from pathlib import Path


def chunk(kind: bytes, data: bytes, length=None) -> bytes:
    size = len(data) if length is None else length
    return struct.pack(">I", size) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def header(width: int, height: int) -> bytes:
    # 8-bit RGBA, no interlace.
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))


def chunk_claims_2gib() -> bytes:
    start = header(16, 16)
    # The length field says 2^31 - 1 bytes; the file ends long before.
    claim = struct.pack(">I", 0x7FFFFFFF) + b"tEXt"
    return start + claim + b"Comment\0" + b"x" * (141 - len(start) - len(claim) - 8)


def endless_image_data(width=1024, height=1024, inflated=4 << 30) -> bytes:
    out = [header(width, height)]
    deflate = zlib.compressobj(9)
    zeros = bytes(1 << 20)
    pending = b""
    for _ in range(inflated // len(zeros)):
        pending += deflate.compress(zeros)
        while len(pending) >= 65536:
            out.append(chunk(b"IDAT", pending[:65536]))
            pending = pending[65536:]
    pending += deflate.flush()
    for at in range(0, len(pending), 65536):
        out.append(chunk(b"IDAT", pending[at:at + 65536]))
    out.append(chunk(b"IEND", b""))
    return b"".join(out)


def endless_huge_particles() -> str:
    numbers = {
        "maxParticles": "<integer>10000</integer>",
        "emissionRate": "<real>100000</real>",
        "duration": "<real>-1</real>",
        "lifespan": "<real>10000</real>",
        "startSize": "<real>100000</real>",
        "endSize": "<real>100000</real>",
        "startColor": "<string>1 1 1 1</string>",
        "endColor": "<string>1 1 1 1</string>",
    }
    body = "".join(f"  <key>{k}</key>{v}\n" for k, v in numbers.items())
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
            "  <key>texture</key><string>particle_sparkle.png</string>\n" + body +
            "</dict>\n</plist>\n")


def main() -> None:
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    small = chunk_claims_2gib()
    assert len(small) == 141
    (folder / "chunk-claims-2gib.png").write_bytes(small)
    (folder / "endless-image-data.png").write_bytes(endless_image_data())
    (folder / "endless-huge-particles.plist").write_text(endless_huge_particles())


if __name__ == "__main__":
    main()
