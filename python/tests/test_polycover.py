import math
import os
import pathlib
import signal
import threading
import time
import _thread

import numpy as np
import pytest
import shapely.geometry as geometry
import shapely.vectorized

import polycover

DATA = pathlib.Path(__file__).resolve().parents[2] / "data"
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


@pytest.mark.parametrize(
    "region",
    [
        pytest.param(WITH_HOLE.wkt, id="wkt"),
        pytest.param([list(WITH_HOLE.exterior.coords), list(WITH_HOLE.interiors[0].coords)], id="rings"),
        pytest.param([np.asarray(WITH_HOLE.exterior.coords)[:-1], np.asarray(WITH_HOLE.interiors[0].coords)[:-1]],
                     id="open numpy rings"),
    ],
)
def test_every_form_of_a_region_gives_the_same_search(region):
    expected = polycover.cover(WITH_HOLE, 3, **QUICK)
    result = polycover.cover(region, 3, **QUICK)
    assert result.radius == expected.radius
    np.testing.assert_array_equal(result.centres, expected.centres)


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
        (dict(region=geometry.MultiPolygon([SQUARE, geometry.box(2, 2, 3, 3)])), r"^region: must be one Polygon"),
        (dict(region=[[(0, 0), (1, 0)]]), r"^region: the border has 2 distinct vertices"),
        (dict(region=[[(0, 0), (1, 1), (2, 2)]]), r"^region: the border encloses no area"),
        (dict(region=[[(0, 0, 1), (1, 0, 1), (1, 1, 1)]]), r"^region: the border must be a sequence of \(x, y\) pairs"),
        (dict(region=str(DATA / "NoSuchRegion.txt")), r"^region: .*NoSuchRegion\.txt' is neither an existing file nor WKT"),
        (dict(region=42), r"^region: expected a shapely Polygon"),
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


@pytest.mark.skipif(threading.current_thread() is not threading.main_thread(), reason="signals reach the main thread")
@pytest.mark.skipif(
    signal.getsignal(signal.SIGINT) is not signal.default_int_handler,
    reason="Ctrl-C is ignored here (a shell's background job), so it cannot be simulated",
)
def test_ctrl_c_stops_the_search_with_the_best_so_far():
    timer = threading.Timer(0.5, _thread.interrupt_main)
    started = time.monotonic()
    timer.start()
    try:
        result = polycover.cover(SQUARE, 9, **UNBOUNDED)
    finally:
        timer.cancel()
    assert time.monotonic() - started < 30
    assert result.interrupted
    assert len(result.runs) >= 1
    assert polycover.verify(SQUARE, result.centres, result.radius)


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
    assert set(polycover.__all__) == {"cover", "verify", "Result", "Run", "Progress", "Verification"}
    result = polycover.cover(SQUARE, 2, **QUICK)
    for value in (result, result.runs[0], polycover.verify(SQUARE, result.centres, result.radius)):
        assert type(value).__module__ == "polycover"


def test_help_shows_the_docstrings():
    assert "shapely Polygon" in polycover.cover.__doc__
    assert "Verification" in polycover.verify.__doc__
    assert "numpy array of shape (n, 2)" in polycover.Result.centres.__doc__
