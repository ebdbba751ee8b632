"""Cover a polygonal region with n equal circles of the least radius found.

    >>> import polycover, shapely.geometry as g
    >>> result = polycover.cover(g.box(0, 0, 1, 1), 4, seed=1, cycles=2)
    >>> round(result.radius, 12)
    0.353553390593

A region is a shapely Polygon, a WKT string, the path of a region file, or a
list of rings (the border first, then the holes), each a sequence of (x, y)
pairs. cover() searches; verify() checks a covering.
"""

import math as _math
import numbers as _numbers
import os as _os

import numpy as _numpy

from . import _native

Result = _native.Result
Run = _native.Run
Progress = _native.Progress
Verification = _native.Verification

__all__ = ["cover", "verify", "Result", "Run", "Progress", "Verification"]


def _ring(points, name):
    try:
        array = _numpy.asarray(points, dtype=float)
    except (TypeError, ValueError):
        raise ValueError(f"region: {name} must be a sequence of (x, y) pairs") from None
    if array.ndim != 2 or array.shape[1] != 2:
        raise ValueError(f"region: {name} must be a sequence of (x, y) pairs, got shape {array.shape}")
    return array


def _polygon_rings(polygon):
    if polygon.geom_type != "Polygon":
        raise ValueError(f"region: must be one Polygon, got a {polygon.geom_type}")
    if polygon.is_empty:
        raise ValueError("region: the polygon is empty")
    border = _ring([c[:2] for c in polygon.exterior.coords], "the border")
    holes = [_ring([c[:2] for c in ring.coords], f"hole {i}") for i, ring in enumerate(polygon.interiors)]
    return border, holes


def _from_text(text):
    # The library's own reader, as for a .wkt file: the same strictness, and
    # nothing printed on stderr as shapely's reader does on a fault.
    if _os.path.exists(text):
        return _native.read_region(text)
    if "(" not in text and "EMPTY" not in text.upper():
        raise ValueError(f"region: {text[:60]!r} is neither an existing file nor WKT")
    return _native.read_wkt(text)


def _rings(region):
    if isinstance(region, _os.PathLike):
        return _native.read_region(_os.fspath(region))
    if isinstance(region, str):
        return _from_text(region)
    if hasattr(region, "geom_type"):
        return _polygon_rings(region)
    try:
        rings = list(region)
    except TypeError:
        raise ValueError(
            f"region: expected a shapely Polygon, WKT, a path or a list of rings, got {type(region).__name__}"
        ) from None
    if not rings:
        raise ValueError("region: the list of rings is empty")
    return _ring(rings[0], "the border"), [_ring(ring, f"hole {i}") for i, ring in enumerate(rings[1:])]


def _integer(name, value, optional=False):
    if value is None and optional:
        return None
    if isinstance(value, bool) or not isinstance(value, _numbers.Integral):
        raise ValueError(f"{name}: must be an integer, got {value!r}")
    return int(value)


# The ranges of the numbers are the library's, checked by the compiled half
# in the words of the command line; here only their kinds.
def _seconds(name, value, optional=False):
    if value is None and optional:
        return None
    if isinstance(value, bool) or not isinstance(value, _numbers.Real):
        raise ValueError(f"{name}: must be a number of seconds, got {value!r}")
    return float(value)


def _flag(name, value):
    if not isinstance(value, (bool, _numpy.bool_)):
        raise ValueError(f"{name}: must be True or False, got {value!r}")
    return bool(value)


def cover(
    region,
    n,
    *,
    constrained=False,
    runs=10,
    jobs=None,
    time_limit=10.0,
    total_time=None,
    cycles=None,
    seed=None,
    progress=None,
    results_dir=None,
):
    """Covers `region` with `n` equal circles of the least radius found.

    region: a shapely Polygon (holes allowed), a WKT string, the path of a
        region file, or a list of rings, the border first, each a sequence of
        (x, y) pairs.
    n: number of circles, at least 1.
    constrained: every centre must lie in the region.
    runs: independent runs from their own seeds; the best is the result.
    jobs: runs at the same time, each in a thread (default: the usable cores,
        at most one per run).
    time_limit: seconds after which a run starts no new search cycle.
    total_time: seconds after which the whole call closes every run.
    cycles: search cycles per run (default: as many as time_limit allows).
    seed: start value of the runs' seeds (default: from the clock); the
        result's seed replays the call.
    progress: called as progress(Progress) in this thread when a run starts,
        improves and finishes; returning False stops the search.
    results_dir: write the command-line program's result files there
        (default: none).

    Returns a Result: centres (numpy array (n, 2)), radius, runs (list of
    Run) and the runs' statistics. Ctrl-C stops the search and returns the
    best result so far with interrupted=True. The GIL is released while the
    search runs. Raises ValueError for bad arguments.
    """
    border, holes = _rings(region)
    n = _integer("n", n)
    runs = _integer("runs", runs)
    jobs = _integer("jobs", jobs, optional=True)
    cycles = _integer("cycles", cycles, optional=True)
    seed = _integer("seed", seed, optional=True)
    if progress is not None and not callable(progress):
        raise ValueError(f"progress: must be callable, got {type(progress).__name__}")
    return _native.cover(
        border,
        holes,
        n,
        _flag("constrained", constrained),
        runs,
        jobs,
        _seconds("time_limit", time_limit),
        _seconds("total_time", total_time, optional=True),
        cycles,
        seed,
        progress,
        "" if results_dir is None else _os.fspath(results_dir),
    )


def verify(region, centres, radius, *, constrained=False):
    """Checks that circles of `radius` about `centres` cover `region`.

    region: as for cover(). centres: a sequence of (x, y) pairs, e.g.
    Result.centres. constrained: also require every centre in the region.

    Returns a Verification, true when they cover, with the least covering
    radius of the centres. The check is the certificate of `polycover
    verify`: the geometry library's Voronoi cells and overlay, independent of
    the solver.
    """
    border, holes = _rings(region)
    try:
        points = _numpy.asarray(centres, dtype=float).reshape(-1, 2)
    except (TypeError, ValueError):
        raise ValueError("centres: must be a sequence of (x, y) pairs") from None
    if isinstance(radius, bool) or not isinstance(radius, _numbers.Real) or not _math.isfinite(radius) or radius < 0:
        raise ValueError(f"radius: must be a finite number, at least 0, got {radius!r}")
    return _native.verify(border, holes, points, float(radius), _flag("constrained", constrained))

