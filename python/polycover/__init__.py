"""Cover a polygonal region with n equal circles of the least radius found.

    >>> import polycover, shapely.geometry as g
    >>> result = polycover.cover(g.box(0, 0, 1, 1), 4, seed=1, cycles=2)
    >>> round(result.radius, 12)
    0.353553390593

A region is anything with a __geo_interface__ (a shapely Polygon, a GeoPandas
GeoSeries or GeoDataFrame of one polygon, or one of its rows), a GeoJSON dict
(Polygon, Feature, a MultiPolygon of one part), a WKT string, the path of a
region file, a (k, 2) array or list of (x, y) pairs for a border without
holes, or a list of rings (the border first, then the holes). A region in longitude/latitude is solved
in metres: every radius is in metres, never in degrees. cover() searches;
verify() checks a covering.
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

__all__ = ["cover", "verify", "Result", "Run", "Progress", "Verification"]


class _Region:
    """Rings and what is known of them: their kind, CRS, attributes and name."""

    def __init__(self, border, holes, geographic=False, crs="", properties="{}", name="region", source="",
                 conversion=""):
        self.border, self.holes = border, holes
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
    kind = geometry.get("type") if isinstance(geometry, dict) else None
    coordinates = geometry.get("coordinates") if kind else None
    if kind == "MultiPolygon" and coordinates is not None and len(coordinates) == 1:
        kind, coordinates = "Polygon", coordinates[0]
    if kind != "Polygon":
        parts = f" of {len(coordinates)} parts" if kind == "MultiPolygon" and coordinates is not None else ""
        raise ValueError(f"region: must be one Polygon (or a MultiPolygon of one part), got a {kind}{parts}")
    if not coordinates:
        raise ValueError("region: the polygon is empty")
    border = _ring([c[:2] for c in coordinates[0]], "the border")
    return border, [_ring([c[:2] for c in ring], f"hole {i}") for i, ring in enumerate(coordinates[1:])]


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
    """The border, holes and properties of a GeoJSON dict's polygon."""
    kind = data.get("type")
    properties = {}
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
    border, holes = _polygon_of_geojson(data)
    return border, holes, _json.dumps(properties, default=str)


def _from_path(path, feature, layer, where, geographic, crs):
    border, holes, geographic, crs, conversion, properties = _native.read_region(
        path, feature, layer, where, geographic, crs
    )
    return _Region(border, holes, geographic, crs, properties, _pathlib.Path(path).stem, path, conversion)


def _in_memory(border, holes, geographic, crs, properties="{}"):
    # The library's rule, as for a file: reprojected or converted alike.
    border, holes, geographic, crs, conversion = _native.rings_in_crs(border, holes, geographic, crs)
    return _Region(border, holes, geographic, crs, properties, conversion=conversion)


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
        border, holes = _native.read_wkt(region)
        return _in_memory(border, holes, geographic, crs or "")
    _no_file_options(None, layer, where)
    # A GeoPandas row (a pandas Series) holds its geometry in a column.
    if not hasattr(region, "__geo_interface__") and hasattr(getattr(region, "geometry", None), "__geo_interface__"):
        region = region.geometry
    if hasattr(region, "__geo_interface__"):
        # Shapely geometries carry no CRS: planar unless told otherwise.
        border, holes, properties = _geojson_rings(region.__geo_interface__, feature)
        return _in_memory(border, holes, geographic, crs or _crs_of(region), properties)
    if isinstance(region, dict):
        # GeoJSON is longitude/latitude on WGS 84 by its standard.
        border, holes, properties = _geojson_rings(region, feature)
        return _in_memory(border, holes, geographic, crs or "EPSG:4326", properties)
    _no_file_options(feature, None, None)
    try:
        pairs = _numpy.asarray(region, dtype=float)
    except (TypeError, ValueError):
        pairs = None
    if pairs is not None and pairs.ndim == 2 and pairs.shape[1] == 2:
        return _in_memory(pairs, [], geographic, crs or "")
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
    return _in_memory(border, [_ring(ring, f"hole {i}") for i, ring in enumerate(rings[1:])], geographic, crs or "")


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
    geographic=None,
    crs=None,
    feature=None,
    layer=None,
    where=None,
):
    """Covers `region` with `n` equal circles of the least radius found.

    region: anything with a __geo_interface__ (shapely Polygon, GeoPandas
        GeoSeries or GeoDataFrame of one polygon, or one of its rows), a
        GeoJSON dict (Polygon, Feature, FeatureCollection, a MultiPolygon of
        one part), a WKT string, the path of a region file (read as the
        command line reads it), a (k, 2) array or list of (x, y) pairs for a
        border without holes, or a list of rings, the border first, each a
        sequence of (x, y) pairs.
    n: number of circles, at least 1.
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

    Returns a Result: centres (float64 numpy array (n, 2), in the region's
    coordinates), radius (metres for a geographic region), runs (list of
    Run), the runs' statistics, geographic, crs and conversion (what was
    done to the coordinates, '' for nothing), __geo_interface__,
    to_geojson() and to_geodataframe(). Ctrl-C stops the search, lets every
    run close (their files are kept) and raises KeyboardInterrupt. The GIL is
    released while the search runs. Raises ValueError for bad arguments,
    naming the argument.
    """
    shape = _region(region, geographic, crs, feature, layer, where)
    n = _integer("n", n)
    runs = _integer("runs", runs)
    jobs = _integer("jobs", jobs, optional=True)
    cycles = _integer("cycles", cycles, optional=True)
    seed = _integer("seed", seed, optional=True)
    if progress is not None and not callable(progress):
        raise ValueError(f"progress: must be callable, got {type(progress).__name__}")
    result = _native.cover(
        shape.border,
        shape.holes,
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
        shape.name,
        shape.geographic,
        shape.crs,
        shape.properties,
        shape.source,
    )
    result.geographic, result.crs, result.constrained = shape.geographic, shape.crs, bool(constrained)
    result.conversion = shape.conversion
    result._region = shape
    return result


def verify(region, centres, radius, *, constrained=False, geographic=None, crs=None, feature=None, layer=None,
           where=None):
    """Checks that circles of `radius` about `centres` cover `region`.

    region, geographic, crs, feature, layer, where: as for cover(), so that a
    geographic region's radius is in metres. centres: a sequence of (x, y)
    pairs, e.g. Result.centres. constrained: also require every centre in the
    region.

    Returns a Verification, true when they cover, with the least covering
    radius of the centres. The check is the certificate of `polycover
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
    return _native.verify(shape.border, shape.holes, points, float(radius), _flag("constrained", constrained),
                          shape.geographic)


def _result_features(result):
    unit = "m" if getattr(result, "geographic", False) else ""
    return [
        {
            "type": "Feature",
            "geometry": {"type": "Point", "coordinates": (float(x), float(y))},
            "properties": {"index": index, "radius": result.radius, "unit": unit},
        }
        for index, (x, y) in enumerate(result.centres)
    ]


def _result_geojson(result):
    if not len(result.centres):
        raise ValueError("result: no run ended with a covering, so there is nothing to map")
    shape = result._region
    return _native.result_geojson(shape.border, shape.holes, result.centres, result.radius, result.constrained,
                                  shape.geographic, shape.crs, shape.properties, shape.name)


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
