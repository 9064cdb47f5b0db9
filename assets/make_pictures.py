#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

"""Draws the planet pictures (assets/planets/*.gif), the window icon (assets/trelmaris.png)
and the desktop icons (assets/icons/hicolor/: PNGs with transparency and an SVG).

Only the standard library is used, so the pictures can be rebuilt anywhere with a plain
Python 3. The output is deterministic: the texture noise is a fixed integer hash, and
running the script again writes the same bytes.

    python3 assets/make_pictures.py
"""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Subsamples per pixel along each axis: the discs' edges are antialiased by averaging.
SUPERSAMPLE = 5


# --------------------------------------------------------------------------- colour helpers

def to_linear(c):
    """sRGB 0..255 triple to linear light 0..1, so shading and averaging behave like light."""
    def one(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return tuple(one(v) for v in c)


def to_srgb8(c):
    def one(v):
        v = min(max(v, 0.0), 1.0)
        v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
        return int(round(v * 255))
    return tuple(one(v) for v in c)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def palette_ramp(stops, t):
    """Piecewise-linear colour ramp; stops are (position, linear colour) sorted by position."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


# --------------------------------------------------------------------------- noise

def _hash3(ix, iy, iz, seed):
    """A 32-bit integer mix of a lattice point: the same numbers on every platform and run."""
    h = (ix * 0x8DA6B343 + iy * 0xD8163841 + iz * 0xCB1AB31F + seed * 0x165667B1) & 0xFFFFFFFF
    h ^= h >> 15
    h = (h * 0x2C1B3C6D) & 0xFFFFFFFF
    h ^= h >> 12
    h = (h * 0x297A2D39) & 0xFFFFFFFF
    h ^= h >> 15
    return h / 4294967296.0


def value_noise(x, y, z, seed):
    ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
    fx, fy, fz = x - ix, y - iy, z - iz
    ux, uy, uz = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy), fz * fz * (3 - 2 * fz)

    def lerp(a, b, t):
        return a + (b - a) * t

    c = [[[_hash3(ix + dx, iy + dy, iz + dz, seed) for dz in (0, 1)] for dy in (0, 1)] for dx in (0, 1)]
    x00 = lerp(c[0][0][0], c[1][0][0], ux)
    x10 = lerp(c[0][1][0], c[1][1][0], ux)
    x01 = lerp(c[0][0][1], c[1][0][1], ux)
    x11 = lerp(c[0][1][1], c[1][1][1], ux)
    return lerp(lerp(x00, x10, uy), lerp(x01, x11, uy), uz)


def fbm(x, y, z, seed, octaves=4):
    """Fractal noise in 0..1: coarse shapes with finer detail on top."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amp * value_noise(x, y, z, seed + o * 101)
        norm += amp
        amp *= 0.5
        x, y, z = x * 2.03, y * 2.03, z * 2.03
    return total / norm


# --------------------------------------------------------------------------- planet shading

# Sunlight comes from the upper left and a little from the front, as in a photograph taken
# slightly off the Sun's direction: one limb is brighter than the other.
LIGHT = (lambda v: tuple(c / math.sqrt(sum(d * d for d in v)) for c in v))((-0.45, -0.35, 0.82))


def shade(nx, ny, nz, albedo, limb=0.35, ambient=0.04):
    """Lambert light plus a limb darkening that dims the edge even on the lit side."""
    diffuse = max(0.0, nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2])
    k = ambient + (1 - ambient) * diffuse * (nz ** limb)
    return scale(albedo, k)


def sphere_point(x, y, cx, cy, r):
    """Surface normal of the sphere seen at image point (x, y), or None off the disc."""
    nx, ny = (x - cx) / r, (y - cy) / r
    d2 = nx * nx + ny * ny
    if d2 >= 1.0:
        return None
    return nx, ny, math.sqrt(1.0 - d2)


def render(width, height, sample):
    """Averages SUPERSAMPLE^2 samples of sample(x, y) -> linear colour per pixel."""
    n = SUPERSAMPLE
    pixels = []
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    c = sample(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            pixels.append(to_srgb8(scale(acc, 1.0 / (n * n))))
    return pixels


BLACK = (0.0, 0.0, 0.0)


def disc_scene(width, height, albedo_at, limb=0.35):
    """A single shaded sphere filling the picture; albedo_at(nx, ny, nz) gives its surface."""
    cx, cy = width / 2, height / 2
    r = min(width, height) / 2 - 0.35

    def sample(x, y):
        n = sphere_point(x, y, cx, cy, r)
        if n is None:
            return BLACK
        return shade(*n, albedo_at(*n), limb=limb)

    return render(width, height, sample)


def lat_lon(nx, ny, nz, tilt=0.0):
    """Latitude and longitude (radians) on a sphere whose axis leans by tilt in the image plane."""
    ct, st = math.cos(tilt), math.sin(tilt)
    x, y = nx * ct + ny * st, -nx * st + ny * ct
    return math.asin(max(-1.0, min(1.0, -y))), math.atan2(x, nz)


# --------------------------------------------------------------------------- the planets

L = to_linear


def mercury(nx, ny, nz):
    base = L((150, 146, 142))
    dark = L((88, 84, 82))
    light = L((190, 186, 180))
    t = fbm(nx * 3.5 + 7, ny * 3.5, nz * 3.5, 11)
    c = mix(dark, base, smoothstep(0.3, 0.55, t))
    spots = fbm(nx * 9, ny * 9 + 3, nz * 9, 12, 2)
    return mix(c, light, smoothstep(0.68, 0.8, spots) * 0.7)


def venus(nx, ny, nz):
    lat, _ = lat_lon(nx, ny, nz, 0.2)
    swirl = fbm(nx * 2.2, ny * 2.2 + lat * 1.5, nz * 2.2, 21)
    t = 0.5 + 0.35 * math.sin(lat * 5 + swirl * 4)
    return palette_ramp([(0.0, L((150, 92, 45))), (0.5, L((205, 140, 72))), (1.0, L((232, 190, 120)))], t)


def earth(nx, ny, nz):
    lat, _ = lat_lon(nx, ny, nz, 0.25)
    deep, shallow = L((18, 48, 130)), L((40, 95, 175))
    land_green, land_brown = L((70, 105, 50)), L((150, 125, 80))
    ocean = mix(deep, shallow, fbm(nx * 3, ny * 3, nz * 3 + 5, 31, 2))
    landness = fbm(nx * 2.3 + 4, ny * 2.3, nz * 2.3, 32)
    land = mix(land_green, land_brown, smoothstep(0.4, 0.7, fbm(nx * 6, ny * 6, nz * 6, 33, 2)))
    surface = mix(ocean, land, smoothstep(0.58, 0.63, landness) * 0.85)
    # Clouds: noise bent along latitude gives the spiralling streaks of weather systems.
    wx = nx * 2.5 + 1.6 * math.sin(lat * 4.0)
    wz = nz * 2.5 + 1.6 * math.cos(lat * 3.0)
    warp = fbm(wx, ny * 2.5, wz, 34, 3)
    cloud = fbm(wx + warp * 2.2, ny * 3.5 + warp * 1.5, wz, 35)
    cover = smoothstep(0.5, 0.68, cloud)
    cover = max(cover, smoothstep(1.15, 1.35, abs(lat)))  # polar ice and cloud
    return mix(surface, L((245, 247, 250)), cover)


def mars(nx, ny, nz):
    lat, _ = lat_lon(nx, ny, nz, 0.15)
    rust, grey, dark = L((168, 120, 92)), L((140, 122, 110)), L((95, 72, 60))
    t = fbm(nx * 3 + 2, ny * 3, nz * 3, 41)
    c = mix(rust, grey, smoothstep(0.35, 0.65, fbm(nx * 5, ny * 5, nz * 5, 42, 2)))
    c = mix(c, dark, smoothstep(0.55, 0.7, t) * 0.8)
    return mix(c, L((230, 228, 222)), smoothstep(1.22, 1.32, lat))  # the northern cap


def jupiter_bands(lat, nx, ny, nz):
    turb = fbm(nx * 4, ny * 14, nz * 4, 51, 3) - 0.5
    t = lat + turb * 0.06
    # Zones (pale) and belts (tan) alternate; the two belts beside the equator are strongest.
    stops = [(-1.6, 0.45), (-0.95, 0.55), (-0.7, 0.3), (-0.5, 0.8), (-0.38, 0.12),
             (-0.2, 0.35), (-0.08, 0.9), (0.08, 0.9), (0.2, 0.1), (0.36, 0.8),
             (0.5, 0.35), (0.7, 0.75), (0.95, 0.4), (1.6, 0.5)]
    for (p0, v0), (p1, v1) in zip(stops, stops[1:]):
        if t <= p1:
            v = v0 + (v1 - v0) * smoothstep(p0, p1, t)
            break
    else:
        v = stops[-1][1]
    return palette_ramp([(0.0, L((150, 105, 72))), (0.45, L((200, 170, 135))), (1.0, L((240, 230, 212)))], v)


def jupiter(nx, ny, nz):
    lat, lon = lat_lon(nx, ny, nz, 0.05)
    c = jupiter_bands(lat, nx, ny, nz)
    # The red spot sits in the southern tropics, a little right of the central meridian.
    dlat, dlon = (lat + 0.36) / 0.1, (lon - 0.35) / 0.17
    d = dlat * dlat + dlon * dlon
    if d < 1.6:
        ring = smoothstep(1.6, 1.0, d)
        c = mix(c, L((238, 220, 200)), ring * 0.5)
        c = mix(c, L((190, 85, 55)), smoothstep(1.05, 0.35, d))
    return c


def saturn_bands(lat, nx, ny, nz):
    turb = fbm(nx * 3, ny * 12, nz * 3, 61, 2) - 0.5
    t = lat + turb * 0.04
    v = 0.55 + 0.22 * math.sin(t * 11) + 0.12 * math.sin(t * 23 + 1)
    v -= smoothstep(1.0, 1.4, abs(lat)) * 0.35  # darker, greyer poles
    return palette_ramp([(0.0, L((140, 118, 80))), (0.5, L((214, 190, 140))), (1.0, L((240, 225, 185)))], v)


def uranus(nx, ny, nz):
    lat, _ = lat_lon(nx, ny, nz, 0.6)
    v = 0.5 + 0.05 * math.sin(lat * 6) + 0.12 * smoothstep(0.8, 1.5, lat)
    return mix(L((120, 190, 200)), L((200, 238, 240)), v)


def neptune(nx, ny, nz):
    lat, lon = lat_lon(nx, ny, nz, 0.1)
    turb = fbm(nx * 3, ny * 10, nz * 3, 81, 3) - 0.5
    v = 0.5 + 0.18 * math.sin((lat + turb * 0.1) * 8)
    c = mix(L((25, 50, 150)), L((70, 110, 215)), v)
    streak = smoothstep(0.07, 0.0, abs(lat - 0.45 - turb * 0.05)) * smoothstep(0.62, 0.7, fbm(nx * 5, ny * 5, nz * 5, 82, 2))
    c = mix(c, L((200, 215, 245)), streak * 0.8)  # bright high clouds
    d = ((lat + 0.35) / 0.1) ** 2 + ((lon + 0.3) / 0.2) ** 2
    return mix(c, L((15, 28, 95)), smoothstep(1.0, 0.3, d))  # the dark spot


def pluto(nx, ny, nz):
    t = fbm(nx * 2.5, ny * 2.5, nz * 2.5 + 3, 91, 3)
    return mix(L((150, 118, 88)), L((225, 205, 175)), smoothstep(0.3, 0.65, t))


def saturn_scene(width, height):
    """Saturn with its rings drawn in front of and, where the disc allows, behind the planet."""
    cx, cy = width / 2, height / 2
    ring_outer = 2.27                 # in planet radii
    opening = math.radians(27)        # how far the ring plane is tipped toward us
    roll = math.radians(-17)          # the ring axis leans in the picture
    cos_r, sin_r, sin_o = math.cos(roll), math.sin(roll), math.sin(opening)
    # Make the rings' outer ellipse touch the left and right picture edges.
    half_span = width / 2 - 0.15
    a = half_span / math.sqrt(cos_r ** 2 + (sin_o * sin_r) ** 2)
    r = a / ring_outer

    # Ring radius (planet radii) to brightness and opacity: C ring, B ring, Cassini division, A ring.
    ring_stops = [(1.22, 0.0, 0.0), (1.25, 0.25, 0.25), (1.52, 0.35, 0.35), (1.55, 0.9, 0.85),
                  (1.92, 1.0, 0.95), (1.95, 0.15, 0.15), (2.02, 0.15, 0.15), (2.05, 0.75, 0.75),
                  (2.2, 0.65, 0.7), (2.24, 0.55, 0.6), (2.27, 0.0, 0.0)]
    ring_colour = L((222, 205, 165))
    shadow_dir = (0.6, -0.8)          # in the ring plane: toward the right and away from us

    def ring_at(rho):
        if rho <= ring_stops[0][0] or rho >= ring_stops[-1][0]:
            return 0.0, 0.0
        for (p0, b0, a0), (p1, b1, a1) in zip(ring_stops, ring_stops[1:]):
            if rho <= p1:
                t = (rho - p0) / (p1 - p0)
                return b0 + (b1 - b0) * t, a0 + (a1 - a0) * t
        return 0.0, 0.0

    def planet(x, y):
        n = sphere_point(x, y, cx, cy, r)
        if n is None:
            return None
        nx, ny, nz = n
        lat, _ = lat_lon(nx, ny, nz, roll)
        c = shade(nx, ny, nz, saturn_bands(lat, nx, ny, nz))
        # The rings' shadow: a thin dark band just south of the equator.
        c = scale(c, 1.0 - 0.55 * smoothstep(0.05, 0.0, abs(lat + 0.16)))
        return c

    def sample(x, y):
        dx, dy = x - cx, y - cy
        u = dx * cos_r + dy * sin_r          # along the rings' long axis
        v = -dx * sin_r + dy * cos_r         # across it, foreshortened by the opening angle
        rho = math.hypot(u, v / sin_o) / r
        bright, alpha = ring_at(rho)
        body = planet(x, y)
        in_front = v > 0                     # the near half of the rings hangs below the centre
        if body is None:
            base = BLACK
        elif in_front or alpha == 0.0:
            base = body
        else:
            return body                      # the far half is hidden behind the planet
        if alpha == 0.0:
            return base
        lit = scale(ring_colour, bright)
        if body is None:
            # The planet's shadow on the ring plane runs behind it, away from the Sun.
            w = v / sin_o
            along = u * shadow_dir[0] + w * shadow_dir[1]
            across = abs(u * shadow_dir[1] - w * shadow_dir[0])
            if along > 0:
                lit = scale(lit, 1.0 - 0.7 * smoothstep(r + 0.5, r - 0.5, across))
        return mix(base, lit, alpha)

    return render(width, height, sample)


def disc(surface, limb):
    return lambda width, height: disc_scene(width, height, surface, limb)


# Name, size and how to draw it; the limb darkening is stronger for the thick atmospheres.
PLANETS = [
    ("mercury", 12, 12, disc(mercury, 0.3)),
    ("venus", 18, 18, disc(venus, 0.5)),
    ("earth", 20, 20, disc(earth, 0.35)),
    ("mars", 15, 15, disc(mars, 0.3)),
    ("jupiter", 50, 50, disc(jupiter, 0.45)),
    ("saturn", 60, 42, saturn_scene),
    ("uranus", 30, 30, disc(uranus, 0.55)),
    ("neptune", 30, 30, disc(neptune, 0.5)),
    ("pluto", 8, 8, disc(pluto, 0.3)),
]


# --------------------------------------------------------------------------- colour quantisation

def median_cut(colours, boxes_wanted):
    """colours: {rgb: count}. Returns at most boxes_wanted representative colours."""
    boxes = [sorted(colours.items())]
    while len(boxes) < boxes_wanted:
        # Split the box with the widest channel range weighted by its population.
        best, best_score, best_axis = None, 0, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for axis in range(3):
                lo = min(c[axis] for c, _ in box)
                hi = max(c[axis] for c, _ in box)
                score = (hi - lo) * math.sqrt(sum(n for _, n in box))
                if score > best_score:
                    best, best_score, best_axis = i, score, axis
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda e: (e[0][best_axis], e[0]))
        total = sum(n for _, n in box)
        run, cut = 0, 1
        for k, (_, n) in enumerate(box[:-1]):
            run += n
            cut = k + 1
            if run * 2 >= total:
                break
        boxes += [box[:cut], box[cut:]]
    result = []
    for box in boxes:
        total = sum(n for _, n in box)
        result.append(tuple(int(round(sum(c[k] * n for c, n in box) / total)) for k in range(3)))
    return result


def quantise(pixels):
    """Index 0 is pure black for the background; the picture's other colours share 255 entries."""
    counts = {}
    for p in pixels:
        if p != (0, 0, 0):
            counts[p] = counts.get(p, 0) + 1
    if len(counts) <= 255:
        palette = sorted(counts)
    else:
        palette = sorted(set(median_cut(counts, 255)) - {(0, 0, 0)})
    palette = [(0, 0, 0)] + palette
    lookup = {(0, 0, 0): 0}
    for colour in counts:
        lookup[colour] = min(range(1, len(palette)),
                             key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, palette[i])))
    return palette, [lookup[p] for p in pixels]


# --------------------------------------------------------------------------- GIF writing

def lzw_encode(indices, min_code_size=8):
    """GIF-flavoured LZW: codes packed least significant bit first, 12 bits at most."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out = bytearray()
    bit_buffer, bit_count = 0, 0

    def emit(code, size):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def reset():
        return {}, end + 1, min_code_size + 1

    table, next_code, code_size = reset()
    emit(clear, code_size)
    prefix = None
    for symbol in indices:
        if prefix is None:
            prefix = symbol
            continue
        key = (prefix, symbol)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix, code_size)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            # The decoder lags one entry behind, so the width grows once the code just
            # assigned no longer fits.
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear, code_size)
            table, next_code, code_size = reset()
        prefix = symbol
    if prefix is not None:
        emit(prefix, code_size)
        # The decoder adds one more entry on reading that last code; follow its width.
        if next_code < 4096 and next_code + 1 > (1 << code_size) and code_size < 12:
            code_size += 1
    emit(end, code_size)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def gif_bytes(width, height, palette, indices):
    assert len(palette) <= 256 and len(indices) == width * height
    table = bytearray()
    for c in palette:
        table += bytes(c)
    table += bytes(3 * (256 - len(palette)))
    # Global colour table present, 8 bits per primary, 2^(7+1) entries.
    screen = struct.pack("<HHBBB", width, height, 0x80 | (7 << 4) | 7, 0, 0)
    image = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    data = lzw_encode(indices)
    blocks = bytearray([8])
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return b"GIF89a" + screen + bytes(table) + image + bytes(blocks) + b";"


# --------------------------------------------------------------------------- PNG writing

def png_bytes(width, height, pixels):
    """8-bit PNG: RGB (colour type 2) for 3-tuples, RGB with alpha (colour type 6) for 4-tuples."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    colour_type = 6 if len(pixels[0]) == 4 else 2
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for p in pixels[y * width:(y + 1) * width]:
            raw += bytes(p)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# --------------------------------------------------------------------------- the icon

# The icon is laid out on a 128-unit square centred on the Sun; every size is drawn from it.
ICON_UNITS = 128
SKY_CENTRE, SKY_EDGE = L((22, 34, 92)), L((4, 8, 30))
SKY_RADIUS = 63.0                 # the round icons: a disc of night sky, clear outside it
RIM = L((70, 92, 175))
SUN_CORE, SUN_RIM, GLOW = L((255, 250, 205)), L((250, 190, 40)), L((255, 170, 40))
SUN_RADIUS = 13.0
ORBIT_TILT = math.radians(-20)
# Orbits: semi-axes, line colour, the angle along the orbit where its planet is, the
# planet's radius and colour.
ORBITS = [
    (26, 11, L((120, 150, 220)), math.radians(200), 4.2, L((120, 175, 255))),
    (42, 18, L((110, 140, 210)), math.radians(-35), 5.6, L((230, 95, 60))),
    (58, 25, L((100, 130, 200)), math.radians(120), 6.8, L((225, 195, 140))),
]
# The planets are lit from the Sun's side, and a little from the front.
LIGHT_DEPTH = 40


def sky_colour(d):
    return mix(SKY_CENTRE, SKY_EDGE, smoothstep(10, 90, d))


def sun_colour(d):
    """The Sun's limb-darkened disc at distance d from its centre."""
    mu = math.sqrt(max(0.0, 1 - (min(d, SUN_RADIUS) / SUN_RADIUS) ** 2))
    return mix(SUN_RIM, SUN_CORE, mu ** 0.6)


def glow_strength(d):
    return 0.55 * math.exp(-max(d - SUN_RADIUS, 0) / 7.0)


def on_orbit(a, b, angle):
    ct, st = math.cos(ORBIT_TILT), math.sin(ORBIT_TILT)
    u, v = a * math.cos(angle), b * math.sin(angle)
    return u * ct - v * st, u * st + v * ct


def icon_planets():
    return [(on_orbit(a, b, ang), pr, col) for a, b, _, ang, pr, col in ORBITS]


def icon_pixels(size=ICON_UNITS, round_sky=False):
    """A yellow Sun, three tilted orbits and their planets on a night-blue ground.

    The square ground fills the picture (RGB pixels); round_sky draws it as a disc and
    gives RGBA pixels that are transparent outside it.
    """
    c = size / 2
    k = ICON_UNITS / size                 # units per pixel
    line = max(1.0 / k, 0.77)             # orbit lines stay about a pixel wide at small sizes
    ct, st = math.cos(ORBIT_TILT), math.sin(ORBIT_TILT)

    def orbit_distance(x, y, a, b):
        """Approximate distance (units) from (x, y) to an ellipse tilted by ORBIT_TILT."""
        u = x * ct + y * st
        v = -x * st + y * ct
        f = (u / a) ** 2 + (v / b) ** 2 - 1
        gu, gv = 2 * u / (a * a), 2 * v / (b * b)
        g = math.hypot(gu, gv) or 1e-9
        return abs(f) / g

    def cover(edge_distance):
        """Coverage of a shape whose edge lies edge_distance units outwards, one pixel soft."""
        return min(max(edge_distance / k + 0.5, 0.0), 1.0)

    planets = icon_planets()
    pixels = []
    for py in range(size):
        for px in range(size):
            x, y = (px + 0.5 - c) * k, (py + 0.5 - c) * k
            d = math.hypot(x, y)
            col = sky_colour(d)
            # A few faint stars, placed by the hash of their unit square so they never move
            # and stand in the same places at every size.
            s = _hash3(math.floor(x + c * k), math.floor(y + c * k), 0, 7)
            if s > 0.992:
                col = mix(col, L((220, 225, 255)), (s - 0.992) / 0.008 * 0.8)
            col = mix(col, GLOW, glow_strength(d) * (d > SUN_RADIUS - 1))
            if round_sky:
                col = mix(col, RIM, 0.6 * smoothstep(SKY_RADIUS - 2.5, SKY_RADIUS, d))
            for a, b, line_colour, *_ in ORBITS:
                on_line = smoothstep(1.3 * line, 0.4 * line, orbit_distance(x, y, a, b) / k)
                col = mix(col, line_colour, on_line * 0.75)
            # The Sun: a limb-darkened disc, antialiased over one pixel.
            sun_cover = cover(SUN_RADIUS - d)
            if sun_cover > 0:
                col = mix(col, sun_colour(d), sun_cover)
            for (ox, oy), pr, pcol in planets:
                planet_cover = cover(pr - math.hypot(x - ox, y - oy))
                if planet_cover > 0:
                    nx, ny = (x - ox) / pr, (y - oy) / pr
                    nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
                    lx, ly = -ox, -oy
                    ln = math.hypot(lx, ly, LIGHT_DEPTH)
                    lit = max(0.0, (nx * lx + ny * ly + nz * LIGHT_DEPTH) / ln)
                    col = mix(col, scale(pcol, 0.12 + 0.88 * lit), planet_cover)
            if round_sky:
                pixels.append(to_srgb8(col) + (int(round(cover(SKY_RADIUS - d) * 255)),))
            else:
                pixels.append(to_srgb8(col))
    return pixels


# The sizes of the installed icon theme's pictures, beside the scalable one.
THEME_SIZES = (48, 64, 128, 256)


def hex_colour(linear):
    return "#%02x%02x%02x" % to_srgb8(linear)


def gradient_stops(colour_at, opacity_at, radius, count):
    """SVG stops sampling colour_at and opacity_at at count+1 distances from 0 to radius."""
    stops = []
    for i in range(count + 1):
        d = radius * i / count
        opacity = opacity_at(d)
        stops.append(f'      <stop offset="{i / count:.3f}" stop-color="{hex_colour(colour_at(d))}"'
                     + ("" if opacity == 1 else f' stop-opacity="{opacity:.3f}"') + "/>")
    return "\n".join(stops)


def icon_svg():
    """The round icon as SVG, from the same geometry and colours as the pictures."""
    c = ICON_UNITS / 2
    tilt = math.degrees(ORBIT_TILT)
    glow_radius = SUN_RADIUS + 35
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->",
        "<!-- Copyright The 2D Trelmaris Simulation contributors -->",
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{ICON_UNITS}" height="{ICON_UNITS}"'
        f' viewBox="0 0 {ICON_UNITS} {ICON_UNITS}">',
        "  <defs>",
        f'    <radialGradient id="sky" gradientUnits="userSpaceOnUse" cx="{c}" cy="{c}" r="{SKY_RADIUS}">',
        gradient_stops(sky_colour, lambda d: 1, SKY_RADIUS, 8),
        "    </radialGradient>",
        f'    <radialGradient id="rim" gradientUnits="userSpaceOnUse" cx="{c}" cy="{c}" r="{SKY_RADIUS}">',
        gradient_stops(lambda d: RIM, lambda d: 0.6 * smoothstep(SKY_RADIUS - 2.5, SKY_RADIUS, d),
                       SKY_RADIUS, 63),
        "    </radialGradient>",
        f'    <radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="{c}" cy="{c}" r="{glow_radius}">',
        gradient_stops(lambda d: GLOW, lambda d: glow_strength(d) if d > SUN_RADIUS - 1 else 0.0,
                       glow_radius, 24),
        "    </radialGradient>",
        f'    <radialGradient id="sun" gradientUnits="userSpaceOnUse" cx="{c}" cy="{c}" r="{SUN_RADIUS}">',
        gradient_stops(sun_colour, lambda d: 1, SUN_RADIUS, 12),
        "    </radialGradient>",
    ]
    for i, ((ox, oy), pr, pcol) in enumerate(icon_planets()):
        # The lit side faces the Sun: the gradient's bright focus sits toward it.
        toward = math.hypot(ox, oy)
        fx, fy = c + ox - 0.55 * pr * ox / toward, c + oy - 0.55 * pr * oy / toward
        parts += [
            f'    <radialGradient id="planet{i + 1}" gradientUnits="userSpaceOnUse" cx="{c + ox:.2f}"'
            f' cy="{c + oy:.2f}" r="{pr * 1.05:.2f}" fx="{fx:.2f}" fy="{fy:.2f}">',
            f'      <stop offset="0" stop-color="{hex_colour(pcol)}"/>',
            f'      <stop offset="1" stop-color="{hex_colour(scale(pcol, 0.12))}"/>',
            "    </radialGradient>",
        ]
    parts += [
        "  </defs>",
        f'  <circle cx="{c}" cy="{c}" r="{SKY_RADIUS}" fill="url(#sky)"/>',
    ]
    # The stars of the 128-pixel picture, where the disc holds them.
    for py in range(ICON_UNITS):
        for px in range(ICON_UNITS):
            s = _hash3(px, py, 0, 7)
            if s > 0.992 and math.hypot(px + 0.5 - c, py + 0.5 - c) < SKY_RADIUS - 3:
                parts.append(f'  <circle cx="{px + 0.5}" cy="{py + 0.5}" r="0.56" fill="#dce1ff"'
                             f' fill-opacity="{(s - 0.992) / 0.008 * 0.8:.2f}"/>')
    parts += [
        f'  <circle cx="{c}" cy="{c}" r="{glow_radius}" fill="url(#glow)"/>',
        f'  <circle cx="{c}" cy="{c}" r="{SKY_RADIUS}" fill="url(#rim)"/>',
        f'  <g fill="none" stroke-width="1.7" stroke-opacity="0.75" transform="rotate({tilt:g} {c} {c})">',
    ]
    for a, b, line_colour, *_ in ORBITS:
        parts.append(f'    <ellipse cx="{c}" cy="{c}" rx="{a}" ry="{b}" stroke="{hex_colour(line_colour)}"/>')
    parts += [
        "  </g>",
        f'  <circle cx="{c}" cy="{c}" r="{SUN_RADIUS}" fill="url(#sun)"/>',
    ]
    for i, ((ox, oy), pr, _) in enumerate(icon_planets()):
        parts.append(f'  <circle cx="{c + ox:.2f}" cy="{c + oy:.2f}" r="{pr}" fill="url(#planet{i + 1})"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


# --------------------------------------------------------------------------- main

def main():
    out_dir = HERE / "planets"
    out_dir.mkdir(exist_ok=True)
    for name, width, height, draw in PLANETS:
        pixels = draw(width, height)
        palette, indices = quantise(pixels)
        # The program draws these on black, and relies on opaque black corners and a lit middle.
        assert indices[0] == indices[width - 1] == indices[-width] == indices[-1] == 0, name
        assert indices[(height // 2) * width + width // 2] != 0, name
        (out_dir / f"{name}.gif").write_bytes(gif_bytes(width, height, palette, indices))
        print(f"{name}.gif {width}x{height}, {len(palette)} colours")
    # The window's own icon: 128 x 128 in 24-bit colour.
    (HERE / "trelmaris.png").write_bytes(png_bytes(ICON_UNITS, ICON_UNITS, icon_pixels()))
    print("trelmaris.png 128x128")
    # The desktop's icons, round with clear corners, laid out as the icon theme installs them.
    theme = HERE / "icons" / "hicolor"
    for size in THEME_SIZES:
        folder = theme / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "trelmaris.png").write_bytes(png_bytes(size, size, icon_pixels(size, round_sky=True)))
        print(f"icons/hicolor/{size}x{size}/apps/trelmaris.png")
    folder = theme / "scalable" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "trelmaris.svg").write_text(icon_svg())
    print("icons/hicolor/scalable/apps/trelmaris.svg")


if __name__ == "__main__":
    main()
