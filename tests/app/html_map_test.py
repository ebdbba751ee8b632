#!/usr/bin/env python3
"""The HTML maps of a park in plane coordinates and the same park in UTM
zone 33N (a .prj beside it), a geographic harbour, a holed square and a box
across the antimeridian, rendered by headless Chromium with the network shut
off, show the circles:
the screenshot has pixels of the circle colour. A park whose lake is
forbidden, with two sites kept (one in the lake), shows the fixed sites'
colour and the forbidden zone's in both the HTML and the SVG map. Skipped (exit 77) without
Chromium. Usage: html_map_test.py SOURCE_DIR POLYCOVER [SCREENSHOT_DIR]
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

CIRCLE_COLOUR = (0x2F, 0x6F, 0xD0)
FIXED_COLOUR = (0xFF, 0x8C, 0x00)
# The forbidden zone's red at 0.3 over the region's green (the HTML page's
# opacity 0.8 over its background is near enough).
FORBIDDEN_COLOUR = (0xD3, 0xA9, 0x9E)
SKIP = 77
UTM_33N = ('PROJCS["WGS_1984_UTM_Zone_33N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",'
           'SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],'
           'UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],'
           'PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],'
           'PARAMETER["Central_Meridian",15.0],PARAMETER["Scale_Factor",0.9996],'
           'PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]')


def png_pixels(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def pixels_near(rows, colour, tolerance=24):
    return sum(1 for row in rows for pixel in row
               if all(abs(a - b) <= tolerance for a, b in zip(pixel, colour)))


def main():
    source, polycover = sys.argv[1], sys.argv[2]
    keep = sys.argv[3] if len(sys.argv) > 3 else None
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium is None:
        print("skipped: chromium is not installed (scripts/setup installs it)")
        return SKIP
    data = os.path.join(source, "data")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        park = os.path.join(work, "Park.wkt")
        shutil.copy(os.path.join(data, "QuarryPark.wkt"), park)
        with open(os.path.join(work, "Park.prj"), "w") as prj:
            prj.write(UTM_33N)
        # 2 km across the antimeridian: its GeoJSON is cut at 180, and the
        # page must still draw it in one piece, not at the world's two edges.
        date_line = os.path.join(work, "DateLine.geojson")
        with open(date_line, "w") as f:
            json.dump({"type": "Polygon", "coordinates": [[[179.991, -0.009], [-179.991, -0.009],
                                                           [-179.991, 0.009], [179.991, 0.009],
                                                           [179.991, -0.009]]]}, f)
        lake = os.path.join(work, "lake.wkt")
        with open(lake, "w") as f:
            f.write("POLYGON ((900 700, 1800 600, 2100 1300, 1300 1600, 800 1200, 900 700))")
        sites = os.path.join(work, "sites.wkt")
        with open(sites, "w") as f:
            f.write("MULTIPOINT ((1400 1100), (300 300))")
        lake_park = os.path.join(work, "LakePark.wkt")
        with open(lake_park, "w") as f:
            f.write("POLYGON ((0 0, 3000 0, 3200 1800, 1500 2600, 0 2000, 0 0))")
        zoned = ["--fixed", sites, "--sites-outside", lake]
        cases = [("QuarryPark", os.path.join(data, "QuarryPark.wkt"), 6, []), ("Park", park, 6, []),
                 ("HarbourIslet", os.path.join(data, "HarbourIslet.geojson"), 5, []),
                 ("SquareHoles", os.path.join(data, "SquareHoles.txt"), 7, []), ("DateLine", date_line, 4, []),
                 ("LakePark", lake_park, 4, zoned)]
        for name, region, n, siting in cases:
            results = os.path.join(work, "results")
            subprocess.run([polycover, region, str(n), "0", "--runs", "1", "--cycles", "0", "--seed", "1",
                            "--quiet", "--results-dir", results] + siting, check=True, stdout=subprocess.DEVNULL)
            best = os.path.join(results, name, f"{n}.txt")
            subprocess.run([polycover, "verify", region, best] + siting[2:], check=True, stdout=subprocess.DEVNULL)
            if name == "Park":
                # The .prj puts the park on Earth: its GeoJSON is WGS 84
                # longitude/latitude, near 15 E, 36 N, with no crs member.
                with open(os.path.join(results, name, f"{n}.geojson")) as f:
                    placement = json.load(f)
                lon, lat = placement["features"][1]["geometry"]["coordinates"]
                if "crs" in placement or not (14.9 < lon < 15.2 and 36.0 < lat < 36.3):
                    failures.append(f"Park: GeoJSON not in WGS 84: {lon}, {lat}")
            maps = ["html", "svg"] if siting else ["html"]
            for kind in maps:
                page = os.path.join(results, name, f"{n}.{kind}")
                shot = os.path.join(work, f"{name}-{kind}.png")
                # No host resolves: the page must draw from what it carries,
                # the tiles failing.
                subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                "--host-resolver-rules=MAP * ~NOTFOUND", "--virtual-time-budget=5000",
                                "--window-size=800,600", "--screenshot=" + shot, "file://" + page],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
                width, height, rows = png_pixels(shot)
                wanted = [("circle", CIRCLE_COLOUR, 200)]
                if siting:
                    wanted += [("fixed site", FIXED_COLOUR, 40), ("forbidden zone", FORBIDDEN_COLOUR, 500)]
                for what, colour, least in wanted:
                    found = pixels_near(rows, colour)
                    print(f"{name} {kind}: {width}x{height}, {found} pixels of the {what} colour")
                    if found < least:
                        failures.append(f"{name} {kind}: only {found} pixels of the {what} colour")
                if keep:
                    shutil.copy(shot, os.path.join(keep, f"{name}-{kind}.png"))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
