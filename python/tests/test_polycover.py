import json
import math
import os
import pathlib
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest
import shapely.geometry as geometry
import shapely.ops
import shapely.vectorized

import polycover

DATA = pathlib.Path(__file__).resolve().parents[2] / "data"
PROGRAM = pathlib.Path(os.environ.get("POLYCOVER_PROGRAM", pathlib.Path(polycover.__file__).parents[2] / "src" / "polycover"))
QUICK = dict(runs=1, cycles=2, seed=1)
SQUARE = geometry.box(0, 0, 1, 1)
WITH_HOLE = geometry.Polygon(
    [(0, 0), (4, 0), (4, 3), (0, 3)],
    [[(1, 1), (2.5, 1), (2.5, 2), (1.5, 2.2)]],
)


def covered(region, points):
    x, y = points[:, 0], points[:, 1]
    return shapely.vectorized.contains(region, x, y) | shapely.vectorized.touches(region, x, y)


def unprotected_distance(region, centres, radius, step=0.01):
    """Largest distance, beyond radius, from a sample of the region to its nearest centre.

    Samples a grid inside the region, points along every ring and every vertex;
    uses only shapely and numpy, none of the solver's geometry.
    """
    left, bottom, right, top = region.bounds
    xs, ys = np.meshgrid(np.arange(left, right + step, step), np.arange(bottom, top + step, step))
    grid = np.column_stack([xs.ravel(), ys.ravel()])
    inside = grid[covered(region, grid)]
    rings = [region.exterior, *region.interiors]
    along = [np.asarray(ring.interpolate(d).coords[0]) for ring in rings for d in np.arange(0, ring.length, step / 2)]
    vertices = [c for ring in rings for c in ring.coords]
    samples = np.vstack([inside, np.asarray(along), np.asarray(vertices)])
    nearest = np.min(np.linalg.norm(samples[:, None, :] - centres[None, :, :], axis=2), axis=1)
    return nearest.max() - radius


def test_unit_square_with_four_circles_has_the_known_radius():
    result = polycover.cover(SQUARE, 4, **QUICK)
    assert abs(result.radius - math.sqrt(2) / 4) < 1e-9
    assert result.centres.shape == (4, 2)
    assert len(result.runs) == 1 and result.runs[0].radius == result.radius
    assert not result.interrupted and not result.budget_spent


def test_polygon_with_a_hole_is_covered_by_an_independent_check():
    # The initial placements alone: search cycles on this region take seconds.
    result = polycover.cover(WITH_HOLE, 7, runs=2, cycles=0, seed=3)
    assert result.centres.shape == (7, 2)
    assert unprotected_distance(WITH_HOLE, result.centres, result.radius) <= 1e-9
    # The check sees a gap as soon as the radius is a little too small.
    assert unprotected_distance(WITH_HOLE, result.centres, 0.97 * result.radius) > 0
    assert polycover.verify(WITH_HOLE, result.centres, result.radius)
    assert not polycover.verify(WITH_HOLE, result.centres, 0.97 * result.radius)


def test_constrained_centres_lie_in_the_region():
    result = polycover.cover(WITH_HOLE, 7, constrained=True, runs=2, cycles=0, seed=3)
    assert covered(WITH_HOLE.buffer(1e-9), result.centres).all()
    assert unprotected_distance(WITH_HOLE, result.centres, result.radius) <= 1e-9


class GeoInterface:
    """A geometry known only by its __geo_interface__, as GIS libraries hand them over."""

    def __init__(self, geometry):
        self.__geo_interface__ = geometry


class Row:
    """A table's row, as GeoPandas hands one out: its geometry in a column."""

    def __init__(self, shape):
        self.geometry = shape
        self.name = "park"


HOLE_DICT = geometry.mapping(WITH_HOLE)
SQUARE_BORDER = [(0, 0), (1, 0), (1, 1), (0, 1)]


@pytest.mark.parametrize(
    "region, same_as, options",
    [
        pytest.param(WITH_HOLE.wkt, WITH_HOLE, {}, id="wkt"),
        pytest.param([list(WITH_HOLE.exterior.coords), list(WITH_HOLE.interiors[0].coords)], WITH_HOLE, {},
                     id="rings"),
        pytest.param([np.asarray(WITH_HOLE.exterior.coords)[:-1], np.asarray(WITH_HOLE.interiors[0].coords)[:-1]],
                     WITH_HOLE, {}, id="open numpy rings"),
        pytest.param(GeoInterface(HOLE_DICT), WITH_HOLE, {}, id="__geo_interface__"),
        pytest.param(Row(WITH_HOLE), WITH_HOLE, {}, id="row with a geometry column"),
        pytest.param(HOLE_DICT, WITH_HOLE, dict(geographic=False), id="GeoJSON Polygon dict"),
        pytest.param({"type": "MultiPolygon", "coordinates": [HOLE_DICT["coordinates"]]}, WITH_HOLE,
                     dict(geographic=False), id="one-part MultiPolygon"),
        pytest.param(geometry.MultiPolygon([WITH_HOLE]), WITH_HOLE, {}, id="shapely one-part MultiPolygon"),
        pytest.param({"type": "Feature", "properties": {"name": "x"}, "geometry": HOLE_DICT}, WITH_HOLE,
                     dict(geographic=False), id="Feature"),
        pytest.param({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [0, 0]}},
            {"type": "Feature", "properties": {}, "geometry": HOLE_DICT}]}, WITH_HOLE, dict(geographic=False),
            id="FeatureCollection"),
        pytest.param(np.asarray(SQUARE_BORDER), SQUARE, {}, id="(k, 2) array"),
        pytest.param(SQUARE_BORDER, SQUARE, {}, id="list of pairs"),
        pytest.param(SQUARE_BORDER + [(0, 0)], SQUARE, {}, id="closed list of pairs"),
        pytest.param(SQUARE_BORDER, SQUARE, dict(crs="EPSG:32633"), id="projected crs stays planar"),
    ],
)
def test_every_form_of_a_region_gives_the_same_search(region, same_as, options):
    expected = polycover.cover(same_as, 3, **QUICK)
    result = polycover.cover(region, 3, **options, **QUICK)
    assert result.radius == expected.radius
    np.testing.assert_array_equal(result.centres, expected.centres)
    assert result.centres.dtype == np.float64 and result.centres.shape == (3, 2)


def run_program(*arguments):
    """The command line's JSON document of a start."""
    done = subprocess.run([str(PROGRAM), *map(str, arguments), "--json", "-", "--quiet"], capture_output=True,
                          text=True, timeout=120, check=True)
    return json.loads(done.stdout)


def test_a_lon_lat_region_gives_metres_by_every_route_as_the_command_line(tmp_path):
    geojson = DATA / "HarbourIslet.geojson"
    polygon = geometry.shape(json.loads(geojson.read_text())["features"][0]["geometry"])
    wkt = tmp_path / "HarbourIslet.wkt"
    wkt.write_text(polygon.wkt)
    quick = dict(runs=1, cycles=0, seed=1)
    program = run_program(geojson, 5, 0, "--runs", 1, "--cycles", 0, "--seed", 1, "--results-dir", tmp_path / "r")
    assert program["best"] > 100  # metres, not degrees
    assert run_program(wkt, 5, 0, "--geographic", "--runs", 1, "--cycles", 0, "--seed", 1,
                       "--results-dir", tmp_path / "r")["best"] == pytest.approx(program["best"], rel=1e-9)
    routes = {
        "GeoJSON path": polycover.cover(geojson, 5, **quick),
        "GeoJSON dict": polycover.cover(json.loads(geojson.read_text()), 5, **quick),
        "WKT path, geographic": polycover.cover(wkt, 5, geographic=True, **quick),
        "WKT path, crs": polycover.cover(wkt, 5, crs="EPSG:4326", **quick),
        "shapely, crs": polycover.cover(polygon, 5, crs="OGC:CRS84", **quick),
        "WKT text, PROJ string": polycover.cover(polygon.wkt, 5, crs="+proj=longlat +datum=WGS84", **quick),
    }
    for route, result in routes.items():
        assert result.radius == pytest.approx(program["best"], rel=1e-9), route
        assert result.geographic, route
        assert polycover.verify(geojson, result.centres, result.radius), route
    # The same coordinates declared planar are degrees: the trap the rule closes.
    assert polycover.cover(geojson, 5, geographic=False, **quick).radius < 1


def test_a_region_in_web_mercator_is_solved_on_the_ground_by_every_route(tmp_path):
    # Web Mercator's metres are 2 times the ground's near latitude 60: the
    # library reprojects such a region, in memory as from a file.
    lonlat = geometry.shape(json.loads((DATA / "HarbourIslet.geojson").read_text())["features"][0]["geometry"])

    def mercator(lon, lat):
        return 6378137 * math.radians(lon), 6378137 * math.log(math.tan(math.pi / 4 + math.radians(lat) / 2))

    polygon = geometry.Polygon([mercator(*p) for p in lonlat.exterior.coords],
                               [[mercator(*p) for p in ring.coords] for ring in lonlat.interiors])
    wkt = tmp_path / "Islet3857.wkt"
    wkt.write_text(polygon.wkt)
    quick = dict(runs=1, cycles=0, seed=1)
    program = run_program(wkt, 5, 0, "--crs", "EPSG:3857", "--runs", 1, "--cycles", 0, "--seed", 1,
                          "--results-dir", tmp_path / "r")["best"]
    ground = polycover.cover(lonlat, 5, geographic=True, **quick).radius
    assert program == pytest.approx(ground, rel=1e-6)
    for route in (wkt, polygon, polygon.wkt):
        result = polycover.cover(route, 5, crs="EPSG:3857", **quick)
        assert result.radius == pytest.approx(program, rel=1e-9), type(route)
        assert result.geographic and "reprojected" in result.conversion, result.conversion


def roles(collection, role):
    return [f for f in collection["features"] if f["properties"]["role"] == role]


def test_the_result_is_the_geojson_the_results_dir_receives(tmp_path):
    result = polycover.cover(DATA / "HarbourIslet.geojson", 3, runs=1, cycles=0, seed=1, results_dir=tmp_path)
    written = json.loads(pathlib.Path(result.best_files[1]).read_text())
    assert pathlib.Path(result.best_files[1]).name == "3.geojson"
    for collection in (result.__geo_interface__, json.loads(result.to_geojson(indent=2))):
        assert collection["properties"] == pytest.approx(written["properties"])
        assert [f["properties"]["role"] for f in collection["features"]][:4] == ["region", "centre", "centre", "centre"]
        centres = roles(collection, "centre")
        assert [f["properties"]["index"] for f in centres] == [0, 1, 2]
        np.testing.assert_allclose([f["geometry"]["coordinates"] for f in centres], result.centres, rtol=0, atol=1e-12)
        assert len(roles(collection, "circle")) == 3
    assert written["properties"]["radius_unit"] == "m" and written["properties"]["radius"] == result.radius
    # The circles' polygons, read back by shapely, hold the region.
    region = geometry.shape(roles(written, "region")[0]["geometry"])
    circles = [geometry.shape(f["geometry"]) for f in roles(result.__geo_interface__, "circle")]
    assert region.difference(shapely.ops.unary_union(circles)).area == 0


def test_the_geojson_of_a_projected_region_is_in_wgs84_and_of_a_bare_plane_as_it_is():
    osr = pytest.importorskip("osgeo.osr")
    park = (pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures" / "regions" / "park.wkt").read_text()
    result = polycover.cover(park, 3, crs="EPSG:32633", runs=1, cycles=0, seed=1)
    utm, wgs84 = osr.SpatialReference(), osr.SpatialReference()
    utm.ImportFromEPSG(32633)
    wgs84.ImportFromEPSG(4326)
    wgs84.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    to_lonlat = osr.CoordinateTransformation(utm, wgs84)
    expected = [to_lonlat.TransformPoint(float(x), float(y))[:2] for x, y in result.centres]
    collection = result.__geo_interface__
    centres = roles(collection, "centre")
    np.testing.assert_allclose([f["geometry"]["coordinates"] for f in centres], expected, rtol=0, atol=1e-9)
    np.testing.assert_array_equal([(f["properties"]["x"], f["properties"]["y"]) for f in centres], result.centres)
    assert "crs" not in collection and collection["properties"]["radius_unit"] == "m"

    plane = polycover.cover(SQUARE, 2, **QUICK).__geo_interface__
    assert plane["crs"]["type"] == "name" and plane["properties"]["radius_unit"] == ""
    assert roles(plane, "region")[0]["geometry"]["coordinates"][0][0] in ([0, 0], [1, 0], [1, 1], [0, 1])


def test_to_geodataframe_carries_the_crs():
    geopandas = pytest.importorskip("geopandas")
    frame = polycover.cover(DATA / "HarbourIslet.geojson", 3, runs=1, cycles=0, seed=1).to_geodataframe()
    assert isinstance(frame, geopandas.GeoDataFrame) and len(frame) == 3
    assert frame.crs.to_epsg() == 4326


def test_the_package_ships_its_type_stubs():
    package = pathlib.Path(polycover.__file__).parent
    assert (package / "py.typed").exists()
    stub = (package / "__init__.pyi").read_text()
    for name in polycover.__all__:
        assert f"class {name}" in stub or f"def {name}(" in stub, name


def test_a_region_file_by_path():
    for path in (DATA / "SquareHole.txt", str(DATA / "SquareHole.txt")):
        result = polycover.cover(path, 4, **QUICK)
        assert np.isfinite(result.radius) and result.centres.shape == (4, 2)


@pytest.mark.parametrize(
    "name, content, message",
    [
        ("CutOff.txt", "C 4 0 0 1 0 1 1 0 1\nH 3 0.2 0.2 0.4\n", r"CutOff\.txt: record 2: 'H' record of 3 vertices: vertex 2"),
        ("Unlocated.geojson", '{"type": "Feature", "properties": {}, "geometry": null}',
         r'Unlocated\.geojson: its feature has no geometry \("geometry": null\)'),
    ],
)
def test_an_unusable_region_file_is_a_value_error_and_nothing_printed(tmp_path, capfd, name, content, message):
    path = tmp_path / name
    path.write_text(content)
    with pytest.raises(ValueError, match=r"^region: .*" + message):
        polycover.cover(path, 1, **QUICK)
    assert capfd.readouterr().err == ""


@pytest.mark.parametrize(
    "arguments, message",
    [
        (dict(n=0), r"^n: must be at least 1"),
        (dict(n=2.5), r"^n: must be an integer"),
        (dict(n=True), r"^n: must be an integer"),
        (dict(runs=0), r"^runs: must be at least 1"),
        (dict(jobs=0), r"^jobs: must be at least 1"),
        (dict(time_limit=-1), r"^time_limit: "),
        (dict(total_time=float("nan")), r"^total_time: "),
        (dict(cycles=-1), r"^cycles: must be at least 0"),
        (dict(seed=-1), r"^seed: must be at least 0, got -1$"),
        (dict(n=2**31), r"^n: must be at most 2147483647, got 2147483648$"),
        (dict(n=4000000000), r"^n: must be at most 2147483647, got 4000000000$"),
        (dict(n=-(2**70)), r"^n: must be at least 1, got -"),
        (dict(runs=2**100), r"^runs: must be at most 2147483647"),
        (dict(jobs=2**31), r"^jobs: must be at most 1024, got 2147483648$"),
        (dict(cycles=2**63), r"^cycles: must be at most 9223372036854775807, got 9223372036854775808$"),
        (dict(seed=2**64), r"^seed: must be at most 18446744073709551615, got 18446744073709551616$"),
        (dict(time_limit=1e10), r"^time_limit: must be at most 1e9 seconds"),
        (dict(total_time=1e10), r"^total_time: must be at most 1e9 seconds"),
        (dict(total_time=9.3e9), r"^total_time: must be at most 1e9 seconds"),
        (dict(total_time=1e308), r"^total_time: must be at most 1e9 seconds"),
        (dict(total_time=0), r"^total_time: must be more than 0 seconds"),
        (dict(total_time="1"), r"^total_time: must be a number of seconds"),
        (dict(constrained="no"), r"^constrained: must be True or False, got 'no'$"),
        (dict(constrained=1), r"^constrained: must be True or False"),
        (dict(progress=5), r"^progress: must be callable"),
        (dict(region="POLYGON ((0 0, 1 0"), r"^region: region file in WKT: not readable as WKT"),
        (dict(region=[[(0, 0), (1, 0)]]), r"^region: the border has 2 distinct vertices"),
        (dict(region=[[(0, 0), (1, 1), (2, 2)]]), r"^region: the border encloses no area"),
        (dict(region=[[(0, 0, 1), (1, 0, 1), (1, 1, 1)]]), r"^region: the border must be a sequence of \(x, y\) pairs"),
        (dict(region=str(DATA / "NoSuchRegion.txt")), r"^region: .*NoSuchRegion\.txt' is neither an existing file nor WKT"),
        (dict(region=42), r"^region: expected a shapely Polygon"),
        (dict(region={"type": "Point", "coordinates": [0, 0]}), r"^region: must be a Polygon or a MultiPolygon, got a Point$"),
        (dict(region={"type": "FeatureCollection", "features": []}), r"^region: the collection holds 0 polygons"),
        (dict(geographic="yes"), r"^geographic: must be True or False"),
        (dict(crs="EPSG:nonsense"), r"^region: region file in memory: its CRS 'EPSG:nonsense' is not one PROJ reads"),
        (dict(region=DATA / "QuarryPark.wkt", crs="EPSG:nonsense"), r"^region: .*QuarryPark\.wkt: its CRS 'EPSG:nons"),
        (dict(crs=4326), r"^crs: must be a string"),
        (dict(feature=1), r"^feature: only for a region file or a collection"),
        (dict(layer="roads"), r"^layer: only for a region file or a collection"),
        (dict(region=DATA / "HarbourIslet.geojson", feature=3), r"^region: .*HarbourIslet\.geojson"),
    ],
)
def test_bad_arguments_raise_value_error_naming_them(arguments, message):
    call = dict(region=SQUARE, n=2, **QUICK)
    call.update(arguments)
    region, n = call.pop("region"), call.pop("n")
    with pytest.raises(ValueError, match=message):
        polycover.cover(region, n, **call)


@pytest.mark.parametrize(
    "text, message",
    [
        ("POLYGON ((0 0, 1 0", r"not readable as WKT"),
        ("POLYGON ((0 0, 1 0, 1 1, 0 0)) POLYGON ((5 5, 6 5, 6 6, 5 5))", r"it holds 2 geometries"),
        ("POLYGON ((0 0, 1 0, 1 1, 0 0)) and more", r"text follows the geometry"),
        ("POLYGON ((0 0, 1 1, 1 0, 0 1, 0 0))", r"the border crosses itself at \(0\.5, 0\.5\)$"),
    ],
)
def test_wkt_is_read_strictly_in_the_readers_own_words_and_nothing_printed(text, message, capfd):
    with pytest.raises(ValueError, match=r"^region: region file in WKT: .*" + message) as raised:
        polycover.cover(text, 1, **QUICK)
    assert "Exception" not in str(raised.value) and "Self-intersection" not in str(raised.value)
    assert capfd.readouterr().err == ""


def test_verify_names_the_witness_and_the_centres_outside():
    centres = [(0.5, 0.5), (2.0, 2.0)]
    verification = polycover.verify(SQUARE, centres, 1.0, constrained=True)
    nearest = min(math.dist(verification.witness, centre) for centre in centres)
    assert nearest == pytest.approx(verification.covering_radius, abs=1e-12)
    assert verification.outside == [1]
    assert not verification


def test_the_largest_values_are_taken():
    result = polycover.cover(SQUARE, 2, runs=1, cycles=2**63 - 1, seed=2**64 - 1, time_limit=0, total_time=1e9)
    assert result.seed == 2**64 - 1
    assert polycover.verify(SQUARE, result.centres, result.radius)


def test_verify_rejects_bad_arguments():
    with pytest.raises(ValueError, match=r"^radius: "):
        polycover.verify(SQUARE, [(0.5, 0.5)], -1)
    with pytest.raises(ValueError, match=r"^centres: "):
        polycover.verify(SQUARE, "centres", 1)
    with pytest.raises(ValueError, match=r"^constrained: must be True or False"):
        polycover.verify(SQUARE, [(0.5, 0.5)], 1, constrained="no")


def test_two_calls_in_two_threads_do_not_interfere():
    cases = [(WITH_HOLE, 4, 5), (SQUARE, 5, 9)]
    alone = [polycover.cover(region, n, runs=2, jobs=2, cycles=1, seed=seed) for region, n, seed in cases]
    together = [None, None]

    def work(k):
        region, n, seed = cases[k]
        together[k] = polycover.cover(region, n, runs=2, jobs=2, cycles=1, seed=seed)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for one, other in zip(alone, together):
        assert other.radius == one.radius
        np.testing.assert_array_equal(other.centres, one.centres)
        assert [run.radius for run in other.runs] == [run.radius for run in one.runs]


# Long budgets: only a stop ends these searches early.
UNBOUNDED = dict(runs=4, jobs=2, time_limit=600, total_time=60, seed=7)


def test_progress_answering_false_stops_the_search():
    seen = []

    def progress(event):
        seen.append(event.kind)
        return event.kind != "improvement"

    result = polycover.cover(SQUARE, 5, progress=progress, **UNBOUNDED)
    assert result.interrupted and not result.budget_spent
    assert "improvement" in seen
    assert 1 <= len(result.runs) <= 2
    assert polycover.verify(SQUARE, result.centres, result.radius)


def test_every_run_starts_improves_and_finishes_in_that_order():
    events = []
    result = polycover.cover(SQUARE, 4, runs=2, jobs=2, seed=3, cycles=1, progress=events.append)
    for run in (0, 1):
        kinds = [event.kind for event in events if event.run == run]
        assert kinds[0] == "run started" and kinds[-1] == "run finished"
        assert set(kinds[1:-1]) <= {"improvement"}
        phases = [event.phase for event in events if event.run == run]
        assert phases[0] == "start" and phases[-1] == "close"
        assert set(phases) <= {"start", "cycles", "refinement", "close"}
        assert [event.seed for event in events if event.run == run][0] == result.runs[run].seed
        assert [event.radius for event in events if event.run == run][-1] == result.runs[run].radius


def test_an_error_in_progress_is_raised_after_the_search_stops():
    def progress(event):
        raise RuntimeError("from the callback")

    with pytest.raises(RuntimeError, match="from the callback"):
        polycover.cover(SQUARE, 4, progress=progress, **QUICK)


def test_ctrl_c_stops_a_loop_of_calls_with_keyboard_interrupt_after_the_runs_closed(tmp_path):
    # A child interpreter, so that the signal reaches a main thread with
    # Python's own SIGINT handler whatever runs this test.
    script = f"""
import sys, polycover
print("ready", flush=True)
for n in (20, 21, 22):
    print("call", n, flush=True)
    polycover.cover({list(SQUARE.exterior.coords)!r}, n, runs=2, jobs=2, time_limit=600, total_time=60, seed=7,
                    results_dir={str(tmp_path)!r})
    print("returned", n, flush=True)
"""
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, env={**os.environ, "PYTHONPATH": os.pathsep.join(sys.path)})
    assert child.stdout.readline() == "ready\n"
    assert child.stdout.readline() == "call 20\n"
    # The first run's file shows the search is under way.
    deadline = time.monotonic() + 30
    while not list(tmp_path.glob("region/20/*.txt")) and time.monotonic() < deadline:
        time.sleep(0.05)
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert "returned" not in out and "call 21" not in out
    assert child.returncode != 0 and err.rstrip().endswith("KeyboardInterrupt")
    # The runs closed: their files carry their final names and the best file is written.
    assert (tmp_path / "region" / "20.txt").exists()
    assert not list(tmp_path.glob("region/20/*.*-*.txt"))
    assert list(tmp_path.glob("region/20/region_20_0_*.txt"))


def test_results_directory_receives_the_programs_files(tmp_path):
    polycover.cover(SQUARE, 4, results_dir=tmp_path, **QUICK)
    assert (tmp_path / "region" / "4" / "log.txt").exists()


def test_without_a_results_directory_nothing_is_written(tmp_path, monkeypatch):
    temporary, working = tmp_path / "tmp", tmp_path / "cwd"
    temporary.mkdir()
    working.mkdir()
    monkeypatch.setenv("TMPDIR", str(temporary))
    monkeypatch.chdir(working)
    written = []

    def look(event):
        written.append(any(temporary.iterdir()) or any(working.iterdir()))
        return True

    result = polycover.cover(SQUARE, 4, progress=look, **QUICK)
    assert written and not any(written)
    assert not any(temporary.iterdir()) and not any(working.iterdir())
    assert [run.file for run in result.runs] == [""]
    assert polycover.verify(SQUARE, result.centres, result.radius)


def test_only_the_documented_names_are_public():
    assert {name for name in dir(polycover) if not name.startswith("_")} == set(polycover.__all__)
    assert set(polycover.__all__) == {
        "cover", "fewest", "verify", "Result", "FewestResult", "Run", "Progress", "Verification", "Spacing", "Coverage"
    }
    result = polycover.cover(SQUARE, 2, **QUICK)
    for value in (result, result.runs[0], polycover.verify(SQUARE, result.centres, result.radius)):
        assert type(value).__module__ == "polycover"


def test_help_shows_the_docstrings():
    assert "shapely Polygon" in polycover.cover.__doc__
    assert "Verification" in polycover.verify.__doc__
    assert "numpy array of shape (n, 2)" in polycover.Result.centres.__doc__
