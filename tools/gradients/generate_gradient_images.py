#!/usr/bin/env python3
"""Writes the fifteen colour-scale images of volumetric datasets.

Each image is 1024 x 16 RGB pixels, every row the same left-to-right ramp; the
renderers read the first 1024 pixels of row 0. The images are committed under
resources/images/Gradients/; run this again only to change a scale:

    python3 tools/gradients/generate_gradient_images.py resources/images/Gradients
"""

import colorsys
import os
import struct
import sys
import zlib

WIDTH = 1024
HEIGHT = 16
BANDS = 16


def ramp(stops):
    """Piecewise-linear colour ramp through (position, (r, g, b)) stops."""
    def colour(t):
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                f = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
                return tuple(a + f * (b - a) for a, b in zip(c0, c1))
        return stops[-1][1]
    return colour


def hue_sweep(saturation):
    # Blue (240 degrees) through cyan, green and yellow to red (0 degrees).
    return lambda t: colorsys.hsv_to_rgb((1.0 - t) * 240.0 / 360.0, saturation, 1.0)


def banded(colour):
    # BANDS flat bands, each the colour at its own centre.
    def sample(t):
        band = min(int(t * BANDS), BANDS - 1)
        return colour((band + 0.5) / BANDS)
    return sample


def plain(rgb):
    return lambda t: rgb


GREYSCALE = ramp([(0.0, (0, 0, 0)), (1.0, (1, 1, 1))])
FIRE = ramp([(0.0, (0, 0, 0)), (0.25, (0.5, 0, 0)), (0.45, (1, 0, 0)), (0.65, (1, 0.5, 0)),
             (0.85, (1, 1, 0)), (1.0, (1, 1, 1))])
SPECTRUM = hue_sweep(1.0)

SCALES = [
    ("TQGradientPolar", ramp([(0.0, (0.0, 0.2, 0.8)), (0.5, (1, 1, 1)), (1.0, (0.8, 0.0, 0.0))])),
    ("TQGradientSpectrum", SPECTRUM),
    ("TQGradientSpectrumPastel", hue_sweep(0.45)),
    ("TQGradientGreyscale", GREYSCALE),
    ("TQGradientGreyscaleReverse", ramp([(0.0, (1, 1, 1)), (1.0, (0, 0, 0))])),
    ("TQGradientFire", FIRE),
    ("TQGradientIce", ramp([(0.0, (0, 0, 0)), (0.3, (0, 0, 0.5)), (0.6, (0, 0.4, 1)), (0.85, (0.4, 0.9, 1)),
                            (1.0, (1, 1, 1))])),
    ("TQGradientPlainBlue", plain((0.2, 0.4, 1.0))),
    ("TQGradientPlainOrange", plain((1.0, 0.55, 0.1))),
    ("TQGradientBandedBlackWhite", lambda t: (1, 1, 1) if min(int(t * BANDS), BANDS - 1) % 2 else (0, 0, 0)),
    ("TQGradientBandedGreyscale", banded(GREYSCALE)),
    ("TQGradientBandedFire", banded(FIRE)),
    ("TQGradientBandedSpectrum", banded(SPECTRUM)),
    ("TQGradientGreenPink", ramp([(0.0, (0.1, 0.6, 0.2)), (0.5, (1, 1, 1)), (1.0, (0.9, 0.3, 0.6))])),
    ("TQGradientHeat", ramp([(0.0, (0.0, 0.0, 0.6)), (0.25, (0.0, 0.6, 1.0)), (0.5, (0.2, 0.9, 0.2)),
                             (0.75, (1.0, 0.85, 0.0)), (1.0, (0.85, 0.0, 0.0))])),
]


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, row):
    raw = b"".join(b"\x00" + row for _ in range(HEIGHT))  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", header))
        out.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(png_chunk(b"IEND", b""))


def row_of(colour):
    pixels = bytearray()
    for x in range(WIDTH):
        t = x / (WIDTH - 1)
        pixels.extend(max(0, min(255, round(255 * c))) for c in colour(t))
    return bytes(pixels)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, colour in SCALES:
        write_png(os.path.join(argv[1], name + ".png"), row_of(colour))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
