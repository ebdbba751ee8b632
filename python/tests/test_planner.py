import json
import math
import os
import pathlib
import signal
import subprocess
import sys
import time

import numpy as np
import pytest
import shapely.geometry as geometry
import shapely.wkt

import polycover

FIXTURES = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures" / "regions"
SQUARE = geometry.box(0, 0, 1, 1)
# The optimal covering of the unit square by 4 circles: radius sqrt(2)/4.
OPTIMAL_4 = [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)]
QUICK = dict(runs=1, cycles=2, seed=1)


def least_distances(centres, fixed_count):
    """Brute force: every pair's distance, leaving out pairs of two fixed sites."""
    return {
        (i, j): math.dist(centres[i], centres[j])
        for i in range(len(centres))
        for j in range(i + 1, len(centres))
        if j >= fixed_count
    }


def site_forms(tmp_path):
    (tmp_path / "sites.wkt").write_text("MULTIPOINT ((0.25 0.25), (0.75 0.25), (0.25 0.75), (0.75 0.75))\n")
    (tmp_path / "sites.txt").write_text("4   0.5\n" + "".join(f"{x} {y} fixed\n" for x, y in OPTIMAL_4))
    points = [{"type": "Feature", "geometry": {"type": "Point", "coordinates": p}, "properties": {}} for p in OPTIMAL_4]
    return {
        "list of pairs": OPTIMAL_4,
        "array": np.asarray(OPTIMAL_4),
        "shapely MultiPoint": geometry.MultiPoint(OPTIMAL_4),
        "GeoJSON collection": {"type": "FeatureCollection", "features": points},
        "WKT file": tmp_path / "sites.wkt",
        "placement file": str(tmp_path / "sites.txt"),
    }


def test_the_optimal_sites_fixed_alone_give_their_known_radius_from_every_form(tmp_path):
    for form, fixed in site_forms(tmp_path).items():
        result = polycover.cover(SQUARE, 0, fixed=fixed, **QUICK)
        assert abs(result.radius - math.sqrt(2) / 4) < 1e-12, form
        assert result.fixed_count == 4, form
        np.testing.assert_array_equal(result.centres, np.asarray(OPTIMAL_4), err_msg=form)


def test_fixed_sites_come_first_bit_for_bit_marked_and_verified(tmp_path):
    # A site no lattice would put there, with coordinates no decimal writes exactly.
    site = (0.1 / 3, 1 - 0.2 / 7)
    result = polycover.cover(SQUARE, 4, fixed=[site], results_dir=tmp_path, **QUICK)
    assert result.centres.shape == (5, 2) and result.fixed_count == 1
    assert tuple(result.centres[0]) == site
    assert polycover.verify(SQUARE, result.centres, result.radius)
    for collection in (result.__geo_interface__, json.loads(result.to_geojson())):
        centres = [f["properties"] for f in collection["features"] if f["properties"]["role"] == "centre"]
        assert [c["fixed"] for c in centres] == [True, False, False, False, False]
        assert (centres[0]["x"], centres[0]["y"]) == site
    # The best file marks the site and reads back as the same numbers.
    best = (tmp_path / "region" / "4.txt").read_text().splitlines()
    assert best[1].endswith("fixed") and tuple(float(v) for v in best[1].split()[:2]) == site
    assert not any(line.endswith("fixed") for line in best[2:])


def test_the_spacing_is_kept_by_cover_and_checked_by_verify():
    result = polycover.cover(SQUARE, 4, min_spacing=0.45, **QUICK)
    assert min(least_distances(result.centres, 0).values()) >= 0.45 * (1 - 1e-12)
    check = polycover.verify(SQUARE, result.centres, result.radius, min_spacing=0.45)
    assert check and check.covers and check.spacing.holds


def test_verify_reports_each_pair_closer_than_the_spacing():
    centres = [(0.25, 0.25), (0.3, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75), (0.76, 0.75)]
    for fixed_count in (0, 2):
        expected = {pair: d for pair, d in least_distances(centres, fixed_count).items() if d < 0.2}
        check = polycover.verify(SQUARE, centres, 0.5, min_spacing=0.2, fixed_count=fixed_count)
        assert check.covers and not check.spacing and not check
        assert {(i, j) for i, j, _ in check.spacing.too_close} == set(expected)
        for i, j, distance in check.spacing.too_close:
            assert distance == pytest.approx(expected[i, j], rel=1e-12)
        assert check.spacing.least_distance == pytest.approx(min(least_distances(centres, fixed_count).values()))
    # The two close fixed sites alone are nothing the spacing asks of them.
    assert polycover.verify(SQUARE, centres[:2], 0.9, min_spacing=0.2, fixed_count=2).spacing.holds
    assert polycover.verify(SQUARE, centres, 0.5).spacing is None


def test_fewest_finds_four_circles_of_radius_036_on_the_unit_square(tmp_path):
    result = polycover.fewest(SQUARE, 0.36, runs=2, cycles=2, seed=1, results_dir=tmp_path)
    assert result.reached and result.n == 4 and result.asked_radius == 0.36
    assert result.radius <= 0.36 and result.centres.shape == (4, 2)
    assert polycover.verify(SQUARE, result.centres, result.radius)
    # Three circles cannot reach it (their optimum is 0.5039...).
    assert result.fewer_radius is not None and result.fewer_radius > 0.36
    assert (3, result.fewer_radius) in result.trials and result.trials[-1][0] in (3, 4)
    assert (tmp_path / "region" / "4.txt").exists()


def test_fewest_adds_to_fixed_sites_and_counts_only_the_new():
    result = polycover.fewest(SQUARE, 0.36, fixed=OPTIMAL_4[:2], **QUICK)
    assert result.n == 2 and result.fixed_count == 2
    np.testing.assert_array_equal(result.centres[:2], np.asarray(OPTIMAL_4[:2]))
    assert polycover.verify(SQUARE, result.centres, result.radius) and result.radius <= 0.36


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: polycover.cover(SQUARE, 0, **QUICK), "n: must be at least 1"),
        (lambda: polycover.cover(SQUARE, 1, fixed="no-such-sites.txt", **QUICK), "fixed: 'no-such-sites.txt'"),
        (lambda: polycover.cover(SQUARE, 1, fixed=[(0, 0, 0)], **QUICK), r"fixed: .*shape \(1, 3\)"),
        (lambda: polycover.cover(SQUARE, 1, fixed=[(math.nan, 0)], **QUICK), "fixed: every coordinate"),
        (lambda: polycover.cover(SQUARE, 1, fixed=SQUARE, **QUICK), "fixed: must hold Points"),
        (lambda: polycover.cover(SQUARE, 1, fixed=[(0.5, 0.5), (0.5, 0.5)], **QUICK), "fixed: sites 1 and 2"),
        (lambda: polycover.cover(SQUARE, 1, min_spacing="1", **QUICK), "min_spacing: must be a number"),
        (lambda: polycover.cover(SQUARE, 1, min_spacing=-1, **QUICK), "min_spacing: must be finite"),
        (lambda: polycover.cover(SQUARE, 100, constrained=True, min_spacing=1), "min_spacing: 100 centres"),
        (lambda: polycover.fewest(SQUARE, 0, **QUICK), "radius: must be a finite number above 0"),
        (lambda: polycover.fewest(SQUARE, "0.3", **QUICK), "radius: must be a number"),
        (lambda: polycover.fewest(SQUARE, 0.3, runs=0), "runs: must be at least 1"),
        (lambda: polycover.verify(SQUARE, OPTIMAL_4, 0.4, fixed_count=5), "fixed_count: must be from 0 to the 4"),
        (lambda: polycover.verify(SQUARE, OPTIMAL_4, 0.4, min_spacing=True), "min_spacing: must be a number"),
    ],
)
def test_bad_planner_arguments_raise_value_error_naming_them(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_ctrl_c_stops_fewest_with_keyboard_interrupt():
    script = f"""
import polycover
print("ready", flush=True)
polycover.fewest({list(SQUARE.exterior.coords)!r}, 0.02, runs=2, jobs=2, time_limit=600, total_time=120, seed=7)
print("returned", flush=True)
"""
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, env={**os.environ, "PYTHONPATH": os.pathsep.join(sys.path)})
    assert child.stdout.readline() == "ready\n"
    time.sleep(1)
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert "returned" not in out
    assert child.returncode != 0 and err.rstrip().endswith("KeyboardInterrupt")


TWO_SQUARES = geometry.MultiPolygon([SQUARE, geometry.box(4, 0, 5, 1)])
STRIP = geometry.box(1 / 3, -1, 2 / 3, 2)


def test_two_squares_apart_share_eight_circles_four_each():
    for region in (TWO_SQUARES, TWO_SQUARES.__geo_interface__ | {"type": "MultiPolygon"}, TWO_SQUARES.wkt):
        result = polycover.cover(region, 8, geographic=False, **QUICK)
        assert abs(result.radius - math.sqrt(2) / 4) < 1e-9
        assert polycover.verify(region, result.centres, result.radius, geographic=False)
        assert sorted(int(x > 2.5) for x, _ in result.centres) == [0] * 4 + [1] * 4


def test_every_polygon_of_a_collection_is_one_region_with_feature_all(tmp_path):
    members = [{"type": "Feature", "properties": {"name": name}, "geometry": part.__geo_interface__}
               for name, part in (("left", SQUARE), ("right", geometry.box(4, 0, 5, 1)))]
    collection = {"type": "FeatureCollection", "features": members}
    path = tmp_path / "squares.geojson"
    path.write_text(json.dumps(collection))
    for region in (collection, path):
        result = polycover.cover(region, 8, geographic=False, feature="all", **QUICK)
        assert abs(result.radius - math.sqrt(2) / 4) < 1e-9
        assert polycover.verify(TWO_SQUARES, result.centres, result.radius, geographic=False)
    with pytest.raises(ValueError, match="feature= picks one"):
        polycover.cover(collection, 8, geographic=False, **QUICK)
    members.append({"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [9, 9]}})
    with pytest.raises(ValueError, match="feature 2 is a Point, not a polygon"):
        polycover.cover(collection, 8, geographic=False, feature="all", **QUICK)


def test_a_region_file_of_several_parts_is_covered_whole():
    path = FIXTURES / "coast_islands.wkt"
    parts = shapely.wkt.loads(path.read_text())
    result = polycover.cover(path, 6, **QUICK)
    assert polycover.verify(path, result.centres, result.radius)
    # Every part has a centre within the radius of each of its vertices.
    for part in parts.geoms:
        vertices = np.asarray(part.exterior.coords)
        nearest = np.min(np.linalg.norm(vertices[:, None] - result.centres[None], axis=2), axis=1)
        assert nearest.max() <= result.radius * (1 + 1e-9)


def test_no_centre_stands_in_a_forbidden_strip():
    result = polycover.cover(SQUARE, 4, sites_outside=STRIP, **QUICK)
    assert not any(STRIP.contains(geometry.Point(c)) for c in result.centres)
    assert polycover.verify(SQUARE, result.centres, result.radius, sites_outside=[STRIP])
    # The optimal centres keep out of it too; one moved into it is reported.
    check = polycover.verify(SQUARE, [*OPTIMAL_4[:3], (0.5, 0.75)], 0.5, sites_outside=STRIP.__geo_interface__)
    assert check.covers is False and check.outside == [3]


def test_an_existing_site_in_the_strip_or_outside_the_square_is_kept():
    sites = [(0.5, 0.5), (1.5, 0.5)]
    result = polycover.cover(SQUARE, 3, fixed=sites, constrained=True, sites_outside=STRIP, **QUICK)
    assert [tuple(c) for c in result.centres[:2]] == sites
    assert not any(STRIP.contains(geometry.Point(c)) for c in result.centres[2:])
    kept = polycover.verify(SQUARE, result.centres, result.radius, constrained=True, sites_outside=STRIP,
                            fixed_count=2)
    assert kept.covers and kept.outside == []
    as_new = polycover.verify(SQUARE, result.centres, result.radius, constrained=True, sites_outside=STRIP)
    assert as_new.covers is False and as_new.outside == [0, 1]


def test_sites_in_a_zone_apart_from_the_region_still_cover_it():
    zone = geometry.box(2, 0, 3, 1)
    result = polycover.cover(SQUARE, 2, sites_in=zone, **QUICK)
    # On the zone's edge nearest the region, up to the library's rounding.
    assert all(zone.distance(geometry.Point(c)) < 1e-9 for c in result.centres)
    assert result.radius == pytest.approx(math.hypot(2, 0.25), rel=1e-9)
    assert polycover.verify(SQUARE, result.centres, result.radius, sites_in=zone)


@pytest.mark.parametrize(
    "arguments, message",
    [
        (dict(sites_in=42), r"^sites_in: expected a shapely Polygon"),
        (dict(sites_outside=[SQUARE, {"type": "Point", "coordinates": [0, 0]}]), r"^sites_outside: must be a Polygon"),
    ],
)
def test_bad_zones_raise_value_error_naming_them(arguments, message):
    with pytest.raises(ValueError, match=message):
        polycover.cover(SQUARE, 2, **arguments, **QUICK)


def test_coverage_share_of_the_optimal_centres_at_a_smaller_radius():
    # Each centre is nearest to its own quarter, so a point is covered when
    # its own centre is within 0.3: a disk less four caps, four times.
    r, d = 0.3, 0.25
    cap = r * r * math.acos(d / r) - d * math.sqrt(r * r - d * d)
    exact = 4 * (math.pi * r * r - 4 * cap)
    check = polycover.verify(SQUARE, OPTIMAL_4, r, coverage=True)
    assert not check and check.coverage.share == pytest.approx(exact, abs=1e-9)
    assert check.coverage.share_low <= exact <= check.coverage.share_high
    assert check.coverage.largest_uncovered_distance == pytest.approx(math.sqrt(2) / 4 - r, rel=1e-9)
    pieces = json.loads(check.coverage.uncovered)["features"]
    # The uncovered area, as shapely measures the pieces.
    assert sum(geometry.shape(p["geometry"]).area for p in pieces) == pytest.approx(1 - exact, rel=1e-6)
    full = polycover.verify(SQUARE, OPTIMAL_4, math.sqrt(2) / 4, coverage=True)
    assert full.coverage.share == pytest.approx(1, abs=1e-9) and full.coverage.largest_uncovered_distance < 1e-12
    assert polycover.verify(SQUARE, OPTIMAL_4, r).coverage is None
