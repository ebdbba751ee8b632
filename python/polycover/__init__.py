"""Cover a polygonal region with n equal circles of the least radius found.

    >>> import polycover, shapely.geometry as g
    >>> result = polycover.cover(g.box(0, 0, 1, 1), 4, seed=1, cycles=2)
    >>> round(result.radius, 12)
    0.353553390593

A region is anything with a __geo_interface__ (a shapely Polygon or
MultiPolygon, a GeoPandas GeoSeries or GeoDataFrame of one polygon, or one of
its rows), a GeoJSON dict (Polygon, MultiPolygon, Feature), a WKT string, the path of a
region file, a (k, 2) array or list of (x, y) pairs for a border without
holes, or a list of rings (the border first, then the holes). A region in longitude/latitude is solved
in metres: every radius is in metres, never in degrees. cover() searches,
also around existing sites that stay (fixed=) and with a least spacing
(min_spacing=), in siting zones (sites_in=, sites_outside=); fewest() finds
the fewest circles of a given radius; verify() checks a covering, a spacing
and the zones. The parts of a MultiPolygon are covered as one region.
"""

import json as _json
import math as _math
import numbers as _numbers
import os as _os
import pathlib as _pathlib

import numpy as _numpy

from . import _native

Result = _native.Result
Run = _native.Run
Progress = _native.Progress
Verification = _native.Verification
Spacing = _native.Spacing
Coverage = _native.Coverage

__all__ = ["cover", "fewest", "verify", "Result", "FewestResult", "Run", "Progress", "Verification", "Spacing", "Coverage"]


class _Region:
    """Rings and what is known of them: their kind, CRS, attributes and name."""

    def __init__(self, border, holes, more=(), geographic=False, crs="", properties="{}", name="region", source="",
                 conversion=""):
        # more: the further parts of a region of several, as (border, holes).
        self.border, self.holes, self.more = border, holes, list(more)
        self.geographic, self.crs, self.properties = bool(geographic), crs, properties
        self.name, self.source, self.conversion = name, source, conversion


def _ring(points, name):
    try:
        array = _numpy.asarray(points, dtype=float)
    except (TypeError, ValueError):
        raise ValueError(f"region: {name} must be a sequence of (x, y) pairs") from None
    if array.ndim != 2 or array.shape[1] != 2:
        raise ValueError(f"region: {name} must be a sequence of (x, y) pairs, got shape {array.shape}")
    return array


def _polygon_of_geojson(geometry):
    """The parts of a Polygon or MultiPolygon, each as (border, holes)."""
    kind = geometry.get("type") if isinstance(geometry, dict) else None
    coordinates = geometry.get("coordinates") if kind else None
    if kind == "Polygon":
        coordinates = [coordinates]
    elif kind != "MultiPolygon":
        raise ValueError(f"region: must be a Polygon or a MultiPolygon, got a {kind}")
    if not coordinates or not all(coordinates):
        raise ValueError("region: the polygon is empty")
    parts = []
    for k, polygon in enumerate(coordinates):
        part = f"part {k}: " if len(coordinates) > 1 else ""
        border = _ring([c[:2] for c in polygon[0]], f"{part}the border")
        parts.append((border, [_ring([c[:2] for c in ring], f"{part}hole {i}") for i, ring in enumerate(polygon[1:])]))
    return parts


def _all_polygons_of_collection(collection):
    """Every member of a collection as one region's parts, and their properties."""
    parts, properties = [], []
    for k, member in enumerate(collection.get("features") or []):
        geometry = member.get("geometry") or {}
        if geometry.get("type") not in ("Polygon", "MultiPolygon"):
            raise ValueError(f"region: feature {k} is a {geometry.get('type', 'feature without geometry')}, not a polygon")
        parts += _polygon_of_geojson(geometry)
        properties.append(member.get("properties") or {})
    if not parts:
        raise ValueError("region: the collection holds no polygon")
    joined = properties[0] if len(properties) == 1 else {"features": properties}
    return parts, _json.dumps(joined, default=str)


def _feature_of_collection(collection, feature):
    members = collection.get("features") or []
    polygons = [k for k, f in enumerate(members) if (f.get("geometry") or {}).get("type") in ("Polygon", "MultiPolygon")]
    if feature is not None:
        if not 0 <= feature < len(members):
            raise ValueError(f"feature: the collection has {len(members)} features, got {feature}")
        return members[feature]
    if len(polygons) != 1:
        raise ValueError(f"region: the collection holds {len(polygons)} polygons; feature= picks one")
    return members[polygons[0]]


def _crs_of(region):
    """The CRS an object carries (GeoPandas' pyproj CRS) as text; empty for none."""
    crs = getattr(region, "crs", None)
    if crs is None or isinstance(crs, (str, bytes)) and not crs:
        return ""
    return crs.to_string() if hasattr(crs, "to_string") else str(crs)


def _geojson_rings(data, feature):
    """The parts, each (border, holes), and properties of a GeoJSON dict's polygon."""
    kind = data.get("type")
    properties = {}
    if kind == "FeatureCollection" and feature == "all":
        return _all_polygons_of_collection(data)
    if kind == "FeatureCollection":
        data = _feature_of_collection(data, feature)
        kind = data.get("type")
    elif feature is not None:
        raise ValueError(f"feature: only for a region file or a collection, got a {kind}")
    if kind == "Feature":
        properties = data.get("properties") or {}
        data = data.get("geometry")
        if data is None:
            raise ValueError("region: its feature has no geometry")
    return _polygon_of_geojson(data), _json.dumps(properties, default=str)


def _from_path(path, feature, layer, where, geographic, crs):
    every = feature == "all"
    border, holes, more, geographic, crs, conversion, properties = _native.read_region(
        path, None if every else feature, every, layer, where, geographic, crs
    )
    return _Region(border, holes, more, geographic, crs, properties, _pathlib.Path(path).stem, path, conversion)


def _in_memory(parts, geographic, crs, properties="{}"):
    # The library's rule, as for a file: reprojected or converted alike.
    (border, holes), more = parts[0], parts[1:]
    border, holes, more, geographic, crs, conversion = _native.rings_in_crs(border, holes, more, geographic, crs)
    return _Region(border, holes, more, geographic, crs, properties, conversion=conversion)


def _no_file_options(feature, layer, where):
    for name, value in (("feature", feature), ("layer", layer), ("where", where)):
        if value is not None:
            raise ValueError(f"{name}: only for a region file or a collection")


def _region(region, geographic=None, crs=None, feature=None, layer=None, where=None):
    """The region of any accepted form, by the rule every route shares: an
    explicit `geographic` decides, else a CRS (given, or the form's own: a
    file's, a GeoPandas object's, WGS 84 for GeoJSON files and dicts), else it
    is planar."""
    if geographic is not None:
        geographic = _flag("geographic", geographic)
    if crs is not None and not isinstance(crs, str):
        raise ValueError(f"crs: must be a string PROJ reads, got {crs!r}")
    if feature != "all":
        feature = _integer("feature", feature, optional=True)
    for name, value in (("layer", layer), ("where", where)):
        if value is not None and not isinstance(value, str):
            raise ValueError(f"{name}: must be a string, got {value!r}")
    if isinstance(region, _os.PathLike) or isinstance(region, str) and _os.path.exists(region):
        return _from_path(_os.fspath(region), feature, layer or "", where or "", geographic, crs or "")
    if isinstance(region, str):
        _no_file_options(feature, layer, where)
        # The library's own reader, as for a .wkt file: the same strictness,
        # and nothing printed on stderr as shapely's reader does on a fault.
        if "(" not in region and "EMPTY" not in region.upper():
            raise ValueError(f"region: {region[:60]!r} is neither an existing file nor WKT")
        border, holes, more = _native.read_wkt(region)
        return _in_memory([(border, holes), *more], geographic, crs or "")
    _no_file_options(None, layer, where)
    # A GeoPandas row (a pandas Series) holds its geometry in a column.
    if not hasattr(region, "__geo_interface__") and hasattr(getattr(region, "geometry", None), "__geo_interface__"):
        region = region.geometry
    if hasattr(region, "__geo_interface__"):
        # Shapely geometries carry no CRS: planar unless told otherwise.
        parts, properties = _geojson_rings(region.__geo_interface__, feature)
        return _in_memory(parts, geographic, crs or _crs_of(region), properties)
    if isinstance(region, dict):
        # GeoJSON is longitude/latitude on WGS 84 by its standard.
        parts, properties = _geojson_rings(region, feature)
        return _in_memory(parts, geographic, crs or "EPSG:4326", properties)
    _no_file_options(feature, None, None)
    try:
        pairs = _numpy.asarray(region, dtype=float)
    except (TypeError, ValueError):
        pairs = None
    if pairs is not None and pairs.ndim == 2 and pairs.shape[1] == 2:
        return _in_memory([(pairs, [])], geographic, crs or "")
    try:
        rings = list(region)
    except TypeError:
        raise ValueError(
            "region: expected a shapely Polygon, a GeoJSON dict, WKT, a path, (x, y) pairs or a list of rings, "
            f"got {type(region).__name__}"
        ) from None
    if not rings:
        raise ValueError("region: the list of rings is empty")
    border = _ring(rings[0], "the border")
    return _in_memory([(border, [_ring(ring, f"hole {i}") for i, ring in enumerate(rings[1:])])], geographic, crs or "")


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


def _points_of_geojson(data):
    """The (x, y) of a GeoJSON dict's Points and MultiPoints, in its order."""
    kind = data.get("type")
    if kind == "FeatureCollection":
        return [p for member in data.get("features") or [] for p in _points_of_geojson(member)]
    if kind == "Feature":
        geometry = data.get("geometry")
        return [] if geometry is None else _points_of_geojson(geometry)
    if kind == "GeometryCollection":
        return [p for member in data.get("geometries") or [] for p in _points_of_geojson(member)]
    if kind == "Point":
        return [data.get("coordinates")[:2]]
    if kind == "MultiPoint":
        return [c[:2] for c in data.get("coordinates")]
    raise ValueError(f"fixed: must hold Points or MultiPoints, got a {kind}")


def _sites(fixed):
    """The fixed sites of any accepted form as an (m, 2) float64 array."""
    if fixed is None:
        return _numpy.empty((0, 2))
    if isinstance(fixed, (str, _os.PathLike)):
        path = _os.fspath(fixed)
        if not _os.path.exists(path):
            raise ValueError(f"fixed: {path!r} is not an existing file")
        return _native.read_sites(path)
    if hasattr(fixed, "__geo_interface__"):
        fixed = fixed.__geo_interface__
    if isinstance(fixed, dict):
        fixed = _points_of_geojson(fixed)
    try:
        sites = _numpy.asarray(fixed, dtype=float)
    except (TypeError, ValueError):
        raise ValueError("fixed: must be a path, (x, y) pairs or Points, got " + type(fixed).__name__) from None
    if sites.size == 0:
        return _numpy.empty((0, 2))
    if sites.ndim != 2 or sites.shape[1] != 2:
        raise ValueError(f"fixed: must be a sequence of (x, y) pairs, got shape {sites.shape}")
    if not _numpy.isfinite(sites).all():
        raise ValueError("fixed: every coordinate must be a finite number")
    return sites


def _zones(name, zones):
    """Siting zones as (border, holes) pairs: one zone or a list of zones,
    each any form of a region; the parts of a zone of several count as zones
    of their own, which leave the same siting area."""
    if zones is None:
        return []
    single = isinstance(zones, (str, _os.PathLike, dict)) or hasattr(zones, "__geo_interface__")
    listed = isinstance(zones, (list, tuple)) and all(
        isinstance(z, (str, _os.PathLike, dict)) or hasattr(z, "__geo_interface__") for z in zones
    )
    pairs = []
    for zone in [zones] if single or not listed else zones:
        try:
            shape = _region(zone)
        except ValueError as error:
            text = str(error)
            raise ValueError(f"{name}: " + (text[len("region: "):] if text.startswith("region: ") else text)) from None
        pairs += [(shape.border, shape.holes), *shape.more]
    return pairs


def _distance(name, value, optional=False):
    if value is None and optional:
        return None
    if isinstance(value, bool) or not isinstance(value, _numbers.Real):
        raise ValueError(f"{name}: must be a number, got {value!r}")
    return float(value)


def _start(solve, shape, first, constrained, runs, jobs, time_limit, total_time, cycles, seed, progress,
           results_dir, fixed, min_spacing, sites_in, sites_outside):
    """Calls the compiled cover or fewest with the arguments both take,
    checked and named as the caller named them; also returns the number of
    fixed sites."""
    runs = _integer("runs", runs)
    jobs = _integer("jobs", jobs, optional=True)
    cycles = _integer("cycles", cycles, optional=True)
    seed = _integer("seed", seed, optional=True)
    if progress is not None and not callable(progress):
        raise ValueError(f"progress: must be callable, got {type(progress).__name__}")
    sites = _sites(fixed)
    settings = {
        "constrained": _flag("constrained", constrained),
        "runs": runs,
        "jobs": jobs,
        "time_limit": _seconds("time_limit", time_limit),
        "total_time": _seconds("total_time", total_time, optional=True),
        "cycles": cycles,
        "seed": seed,
        "results_dir": "" if results_dir is None else _os.fspath(results_dir),
        "results_name": shape.name,
        "geographic": shape.geographic,
        "crs": shape.crs,
        "properties": shape.properties,
        "conversion": shape.conversion,
        "region_source": shape.source,
        "fixed": sites,
        "min_spacing": _distance("min_spacing", 0.0 if min_spacing is None else min_spacing),
        "more_parts": shape.more,
        "sites_in": _zones("sites_in", sites_in),
        "sites_outside": _zones("sites_outside", sites_outside),
    }
    try:
        return len(sites), solve(shape.border, shape.holes, first, progress, settings)
    except ValueError as error:
        # The library names the option after its own field.
        text = str(error)
        if text.startswith("fixed_sites:"):
            raise ValueError("fixed:" + text[len("fixed_sites:"):]) from None
        raise


def _describe(result, shape, constrained, fixed_count):
    result.geographic, result.crs, result.constrained = shape.geographic, shape.crs, bool(constrained)
    result.conversion, result.fixed_count = shape.conversion, fixed_count
    result._region = shape
    return result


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
    geographic=None,
    crs=None,
    feature=None,
    layer=None,
    where=None,
    fixed=None,
    min_spacing=None,
    sites_in=None,
    sites_outside=None,
):
    """Covers `region` with `n` equal circles of the least radius found.

    region: anything with a __geo_interface__ (shapely Polygon or
        MultiPolygon, GeoPandas GeoSeries or GeoDataFrame of one polygon, or
        one of its rows), a GeoJSON dict (Polygon, MultiPolygon, Feature,
        FeatureCollection), a WKT string, the path of a region file (read as the
        command line reads it), a (k, 2) array or list of (x, y) pairs for a
        border without holes, or a list of rings, the border first, each a
        sequence of (x, y) pairs.
    n: number of new circles, at least 1 (0 allowed with fixed sites: the
        result is then their own covering radius).
    constrained: every centre must lie in the region.
    runs: independent runs from their own seeds; the best is the result.
    jobs: threads: runs at the same time, each in a thread, and the threads
        left over shared among the runs of more than 100 circles (default:
        the usable cores).
    time_limit: seconds after which a run starts no new search cycle.
    total_time: seconds after which the whole call closes every run.
    cycles: search cycles per run (default: as many as time_limit allows).
    seed: start value of the runs' seeds (default: from the clock); the
        result's seed replays the call.
    progress: called as progress(Progress) in this thread when a run starts,
        improves and finishes; returning False stops the search.
    results_dir: write the command-line program's result files there
        (default: none), under the file's name for a path, else "region".
    geographic: True: the coordinates are longitude/latitude in degrees on
        WGS 84, solved in metres; False: plane coordinates; either way taken
        as they are. Default: from the CRS, as the command line decides.
    crs: the region's coordinate reference system as PROJ reads it
        ("EPSG:32633", WKT, a PROJ string), in place of the region's own (a
        file's, a GeoPandas object's, WGS 84 for GeoJSON; none for the other
        forms). A geographic CRS is solved in metres, a projected one as
        plane coordinates (feet converted to metres; Web Mercator and other
        projections far from true scale reprojected to lon/lat), as
        read_region does; the result files carry it.
    feature, layer, where: pick the polygon of a file (or a collection): its
        index from 0, the layer, an attribute filter (SQL WHERE).
    fixed: existing sites that stay where they are, in the region's
        coordinates: the path of a site file (a placement file, WKT POINT or
        MULTIPOINT, GeoJSON points, as the command line's --fixed reads it),
        an (m, 2) array or list of (x, y) pairs, or anything with a
        __geo_interface__ of Points or MultiPoints (shapely, GeoPandas, a
        GeoJSON dict). They share the radius minimised; they stand where
        they were built, bound by neither the constraint nor the zones.
    min_spacing: least distance between two centres of which one at least is
        new, in the region's units (metres for a geographic region).
    sites_in, sites_outside: siting zones, each one zone or a list of zones
        of any form a region takes, in the region's coordinates: centres only
        in the allowed zones and never in a forbidden one (a lake, private
        land), as the command line's --sites-in and --sites-outside. Either
        makes the start constrained to the siting area they leave, which may
        have several parts and need not meet the region.

    Returns a Result: centres (float64 numpy array (m + n, 2), in the
    region's coordinates, the fixed sites first and exactly as given),
    fixed_count (m), radius (metres for a geographic region), runs (list of
    Run), the runs' statistics, geographic, crs and conversion (what was
    done to the coordinates, '' for nothing), __geo_interface__,
    to_geojson() and to_geodataframe(). Ctrl-C stops the search, lets every
    run close (their files are kept) and raises KeyboardInterrupt. The GIL is
    released while the search runs. Raises ValueError for bad arguments,
    naming the argument.
    """
    shape = _region(region, geographic, crs, feature, layer, where)
    fixed_count, result = _start(_native.cover, shape, _integer("n", n), constrained, runs, jobs, time_limit,
                                 total_time, cycles, seed, progress, results_dir, fixed, min_spacing,
                                 sites_in, sites_outside)
    return _describe(result, shape, constrained, fixed_count)


class FewestResult:
    """What fewest() found, as the library's FewestResult.

    n: the fewest new circles found to reach the radius (besides the fixed
        sites), or the upper end tried when none did (reached False).
    cover: the Result of that n's start: its centres, radius and runs.
    centres, radius, fixed_count: those of cover.
    asked_radius: the radius asked for.
    fewer_radius: the best radius reached with n - 1 circles, evidence (not
        proof) that n - 1 do not suffice; inf when no run of it covered, None
        when n - 1 was not tried.
    trials: every n tried, in the order tried, as (n, best radius) pairs.
    reached: some n reached the radius within the budget.
    """

    __slots__ = ("n", "cover", "asked_radius", "fewer_radius", "trials", "reached")

    def __init__(self, n, cover, asked_radius, fewer_radius, trials, reached):
        self.n, self.cover, self.asked_radius = n, cover, asked_radius
        self.fewer_radius, self.trials, self.reached = fewer_radius, trials, reached

    @property
    def centres(self):
        return self.cover.centres

    @property
    def radius(self):
        return self.cover.radius

    @property
    def fixed_count(self):
        return self.cover.fixed_count

    @property
    def __geo_interface__(self):
        return self.cover.__geo_interface__

    def to_geojson(self, **dumps):
        """The placement as cover()'s Result.to_geojson() writes it."""
        return self.cover.to_geojson(**dumps)

    def __repr__(self):
        return (f"FewestResult(n={self.n}, radius={self.radius!r}, asked_radius={self.asked_radius!r}, "
                f"fewer_radius={self.fewer_radius!r}, reached={self.reached})")


def fewest(
    region,
    radius,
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
    geographic=None,
    crs=None,
    feature=None,
    layer=None,
    where=None,
    fixed=None,
    min_spacing=None,
    sites_in=None,
    sites_outside=None,
):
    """Finds the fewest circles of `radius` that cover `region`.

    Searches over n from the area's hexagon bound and the covering
    lattice's count, each n a start as cover() makes it with these options
    (total_time, when given, shared among them), and keeps the smallest n
    whose certified covering radius is at most `radius`; only that start
    writes files under results_dir, the same as a start of that n.

    radius: the circles' radius, in the region's units (metres for a
        geographic region), above 0.
    The other arguments are cover()'s; fixed sites are not counted in n.

    Returns a FewestResult. Ctrl-C stops the search and raises
    KeyboardInterrupt, as in cover(). Raises ValueError for bad arguments,
    naming the argument.
    """
    shape = _region(region, geographic, crs, feature, layer, where)
    asked = _distance("radius", radius)
    fixed_count, (n, result, fewer_radius, trials, reached) = _start(
        _native.fewest, shape, asked, constrained, runs, jobs, time_limit, total_time, cycles, seed, progress,
        results_dir, fixed, min_spacing, sites_in, sites_outside
    )
    _describe(result, shape, constrained, fixed_count)
    return FewestResult(n, result, asked, fewer_radius, trials, reached)


def verify(region, centres, radius, *, constrained=False, geographic=None, crs=None, feature=None, layer=None,
           where=None, min_spacing=None, fixed_count=0, sites_in=None, sites_outside=None, coverage=False):
    """Checks that circles of `radius` about `centres` cover `region`.

    region, geographic, crs, feature, layer, where: as for cover(), so that a
    geographic region's radius is in metres. centres: a sequence of (x, y)
    pairs, e.g. Result.centres, the fixed sites first. constrained: also
    require every centre in the region. min_spacing: also check that no two
    centres are closer than this (in the region's units, metres for a
    geographic region), leaving out pairs of two of the first fixed_count
    centres (existing sites nothing could move apart; Result.fixed_count).
    sites_in, sites_outside: siting zones as for cover(): centres outside
    the siting area they leave are listed in `outside` and fail the check.
    The first fixed_count centres stand where they were built: neither
    constrained nor the zones bind them, as in cover().
    coverage: also measure what circles of `radius` cover: the Verification's
    `coverage`, a Coverage (the covered share of the area, exact to 1e-9,
    the uncovered pieces as GeoJSON and the largest uncovered distance), as
    `polycover verify --radius` reports it.

    Returns a Verification, true when they cover, with the least covering
    radius of the centres, and with min_spacing its `spacing`, a Spacing
    (the pairs too close and the least distance); it is then true only when
    the spacing holds too. The check is the certificate of `polycover
    verify`: the geometry library's Voronoi cells and overlay, independent of
    the solver.
    """
    shape = _region(region, geographic, crs, feature, layer, where)
    try:
        points = _numpy.asarray(centres, dtype=float).reshape(-1, 2)
    except (TypeError, ValueError):
        raise ValueError("centres: must be a sequence of (x, y) pairs") from None
    if isinstance(radius, bool) or not isinstance(radius, _numbers.Real) or not _math.isfinite(radius) or radius < 0:
        raise ValueError(f"radius: must be a finite number, at least 0, got {radius!r}")
    min_spacing = _distance("min_spacing", min_spacing, optional=True)
    fixed_count = _integer("fixed_count", fixed_count)
    if not 0 <= fixed_count <= len(points):
        raise ValueError(f"fixed_count: must be from 0 to the {len(points)} centres, got {fixed_count}")
    verification, spacing = _native.verify(shape.border, shape.holes, shape.more, points, float(radius),
                                           _flag("constrained", constrained), shape.geographic, min_spacing,
                                           fixed_count, _zones("sites_in", sites_in),
                                           _zones("sites_outside", sites_outside), _flag("coverage", coverage))
    verification.spacing = spacing
    return verification


def _verification_holds(verification):
    spacing = getattr(verification, "spacing", None)
    return verification.covers and (spacing is None or spacing.holds)


def _result_features(result):
    unit = "m" if getattr(result, "geographic", False) else ""
    fixed_count = getattr(result, "fixed_count", 0)
    return [
        {
            "type": "Feature",
            "geometry": {"type": "Point", "coordinates": (float(x), float(y))},
            "properties": {"index": index, "fixed": index < fixed_count, "radius": result.radius, "unit": unit},
        }
        for index, (x, y) in enumerate(result.centres)
    ]


def _result_geojson(result):
    if not len(result.centres):
        raise ValueError("result: no run ended with a covering, so there is nothing to map")
    shape = result._region
    return _native.result_geojson(shape.border, shape.holes, shape.more, result.centres, result.radius, result.constrained,
                                  shape.geographic, shape.crs, shape.properties, shape.name, result.fixed_count)


def _geo_interface(result):
    """The result as results_dir's N.geojson holds it, as a dict."""
    return _json.loads(_result_geojson(result))


def _to_geojson(result, **dumps):
    """The result as GeoJSON text, the N.geojson that results_dir receives:
    RFC 7946 WGS 84 longitude/latitude (a projected CRS reprojected; plane
    coordinates without a CRS kept, the collection's "crs" then naming a
    local plane), a FeatureCollection with the result's properties (n,
    radius, radius_unit, constrained, certified_radius, ...) and features by
    "role": the region, each centre (Point, "index", its coordinates in the
    region's CRS as "x" and "y"), each circle (a polygon around it) and the
    farthest points. Keyword arguments go to json.dumps (indent=2 ...).
    Raises ValueError when no run ended with a covering."""
    text = _result_geojson(result)
    return _json.dumps(_json.loads(text), **dumps) if dumps else text


def _to_geodataframe(result):
    """The centres as a GeoPandas GeoDataFrame with the region's CRS
    (EPSG:4326 for a geographic region); needs GeoPandas."""
    try:
        import geopandas
    except ImportError:
        raise ImportError("to_geodataframe: needs GeoPandas (Debian: python3-geopandas)") from None
    crs = getattr(result, "crs", "") or ("EPSG:4326" if getattr(result, "geographic", False) else None)
    return geopandas.GeoDataFrame.from_features(_result_features(result), crs=crs)


Result.__geo_interface__ = property(_geo_interface)
Result.to_geojson = _to_geojson
Result.to_geodataframe = _to_geodataframe
Verification.__bool__ = _verification_holds
