#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

"""Plots the orbits in a trelmaris-table CSV as a PNG: each body's path in its colour,
on axes in astronomical units, y growing downward as in the program's orbit view. A CSV
saved from the window's grid has the same columns and draws each body where it stood.

Only the standard library is used, so it runs with any Python 3. The package installs it
as trelmaris-plot:

    trelmaris-table --planets all --steps 700 --every 2 | trelmaris-plot plot.png
    trelmaris-plot plot.png < results.csv
    build/trelmaris-table --planets mercury,venus,earth,mars --steps 700 --every 2 \\
        | python3 docs/plot_orbits.py docs/orbits-plot.png
"""

import csv
import math
import os
import struct
import sys
import zlib

USAGE = f"usage: {os.path.basename(sys.argv[0])} OUTPUT.png < CSV (from trelmaris-table or Save as CSV)"
AU = 149599993856.0  # metres, as the program's physics has it
SIZE = 800
MARGIN = 60
WHITE, GREY, BLACK = (255, 255, 255), (200, 200, 200), (40, 40, 40)
# The program's colours, darkened where they would vanish on white paper.
COLOURS = {
    "Sun": (230, 170, 0), "Mercury": (255, 105, 180), "Venus": (0, 170, 0),
    "Earth": (0, 0, 255), "Mars": (255, 0, 0), "Jupiter": (255, 128, 0),
    "Saturn": (200, 0, 200), "Uranus": (0, 170, 170), "Neptune": (80, 80, 220),
    "Pluto": (90, 90, 90),
}

# A 5 x 7 pixel font for the labels: each glyph is seven rows of five bits.
FONT = {
    "A": "0E 11 11 1F 11 11 11", "B": "1E 11 11 1E 11 11 1E", "C": "0E 11 10 10 10 11 0E",
    "D": "1E 11 11 11 11 11 1E", "E": "1F 10 10 1E 10 10 1F", "F": "1F 10 10 1E 10 10 10",
    "G": "0E 11 10 17 11 11 0F", "H": "11 11 11 1F 11 11 11", "I": "0E 04 04 04 04 04 0E",
    "J": "07 02 02 02 02 12 0C", "K": "11 12 14 18 14 12 11", "L": "10 10 10 10 10 10 1F",
    "M": "11 1B 15 15 11 11 11", "N": "11 11 19 15 13 11 11", "O": "0E 11 11 11 11 11 0E",
    "P": "1E 11 11 1E 10 10 10", "Q": "0E 11 11 11 15 12 0D", "R": "1E 11 11 1E 14 12 11",
    "S": "0F 10 10 0E 01 01 1E", "T": "1F 04 04 04 04 04 04", "U": "11 11 11 11 11 11 0E",
    "V": "11 11 11 11 11 0A 04", "W": "11 11 11 15 15 15 0A", "X": "11 11 0A 04 0A 11 11",
    "Y": "11 11 0A 04 04 04 04", "Z": "1F 01 02 04 08 10 1F", "0": "0E 11 13 15 19 11 0E",
    "1": "04 0C 04 04 04 04 0E", "2": "0E 11 01 02 04 08 1F", "3": "1F 02 04 02 01 11 0E",
    "4": "02 06 0A 12 1F 02 02", "5": "1F 10 1E 01 01 11 0E", "6": "06 08 10 1E 11 11 0E",
    "7": "1F 01 02 04 08 08 08", "8": "0E 11 11 0E 11 11 0E", "9": "0E 11 11 0F 01 02 0C",
    "-": "00 00 00 1F 00 00 00", ".": "00 00 00 00 00 0C 0C", ",": "00 00 00 00 0C 04 08",
    " ": "00 00 00 00 00 00 00",
}


class Picture:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(WHITE * (width * height))

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = 3 * (y * self.width + x)
            self.pixels[i:i + 3] = bytes(colour)

    def dot(self, x, y, colour, radius=1):
        for dy in range(-radius, radius + 1):
            for dx in range(-radius, radius + 1):
                if dx * dx + dy * dy <= radius * radius + radius:
                    self.set(x + dx, y + dy, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def text(self, x, y, words, colour, scale=2):
        for ch in words.upper():
            for row, bits in enumerate(FONT.get(ch, FONT[" "]).split()):
                value = int(bits, 16)
                for col in range(5):
                    if value & (0x10 >> col):
                        for sy in range(scale):
                            for sx in range(scale):
                                self.set(x + col * scale + sx, y + row * scale + sy, colour)
            x += 6 * scale

    def png(self):
        rows = b"".join(b"\0" + bytes(self.pixels[3 * y * self.width:3 * (y + 1) * self.width])
                        for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def read_paths(stream):
    paths, last = {}, {}
    for row in csv.DictReader(stream):
        name = row["body"]
        paths.setdefault(name, []).append((float(row["position_x"]) / AU,
                                           float(row["position_y"]) / AU))
        last[name] = int(row["step"]), int(row["elapsed_days"])
    return paths, max(last.values())


def legend_rows(names):
    """The names in rows of the legend, each row as wide as the plot at most."""
    rows, width = [[]], 0
    for name in names:
        wide = 12 * len(name)
        if rows[-1] and width + wide > SIZE - 2 * MARGIN:
            rows.append([])
            width = 0
        rows[-1].append(name)
        width += wide + 12
    return rows


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        print(USAGE)
        return
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.exit(USAGE)
    paths, (steps, days) = read_paths(sys.stdin)
    reach = max(max(abs(x), abs(y)) for path in paths.values() for x, y in path)
    grid = 0.5 if reach <= 3 else 5.0 if reach <= 30 else 10.0
    reach = math.ceil(reach / grid) * grid
    scale = (SIZE - 2 * MARGIN) / (2 * reach)  # pixels per AU
    legend = legend_rows(paths)
    top = 20 * (len(legend) - 1)  # the legend's rows beyond the first push the plot down

    def pixel(x, y):
        # y grows downward, as in the program's orbit view
        return round(SIZE / 2 + x * scale), round(top + SIZE / 2 + y * scale)

    picture = Picture(SIZE, top + SIZE)
    bottom = top + SIZE - MARGIN
    ticks = round(reach / grid)
    for i in range(-ticks, ticks + 1):
        x, y = pixel(i * grid, i * grid)
        picture.line(x, top + MARGIN, x, bottom, GREY)
        picture.line(MARGIN, y, SIZE - MARGIN, y, GREY)
        label = f"{i * grid:g}"
        picture.text(x - 6 * len(label), bottom + 8, label, BLACK)
        if i % 2 == 0:
            picture.text(MARGIN - 12 * len(label) - 6, y - 7, label, BLACK)
    picture.text(MARGIN, bottom + 28, "Y AU, DOWNWARD AS IN THE ORBIT VIEW", BLACK)
    picture.text(SIZE - MARGIN - 40, bottom + 28, "X AU", BLACK)
    for name, path in paths.items():
        colour = COLOURS.get(name, BLACK)
        for x, y in path:
            picture.dot(*pixel(x, y), colour)
        picture.dot(*pixel(*path[-1]), colour, radius=5 if name == "Sun" else 4)
    picture.text(MARGIN, 16, f"{steps} steps, {days} days", BLACK)
    for row, names in enumerate(legend):
        x = MARGIN
        for name in names:
            picture.text(x, 36 + 20 * row, name, COLOURS.get(name, BLACK))
            x += 12 * (len(name) + 1)
    with open(sys.argv[1], "wb") as out:
        out.write(picture.png())


if __name__ == "__main__":
    main()
