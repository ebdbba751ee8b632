"""The park (UTM 33N metres) and the town (longitude/latitude) in the files
GIS tools write, written here by GDAL itself: Python gives the radius in
metres the command line gives for each file, and one radius for all forms
of a region."""

import json
import pathlib
import shutil

import pytest
import shapely.wkt

import polycover
from test_polycover import run_program

gdal = pytest.importorskip("osgeo.gdal")
ogr = pytest.importorskip("osgeo.ogr")
osr = pytest.importorskip("osgeo.osr")

FIXTURES = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures" / "regions"
# The C++ tests' start, so that the three routes are compared on one search.
START = dict(constrained=True, runs=1, cycles=0, seed=5)
CIRCLES = 4

gdal.UseExceptions()


def write_layer(path, driver, crs, wkt, name, source_crs=None):
    """One polygon feature with its name, in `crs`; `wkt` is in `source_crs`
    (default `crs`) and GDAL reprojects it."""
    target = osr.SpatialReference()
    target.SetFromUserInput(crs)
    target.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    dataset = ogr.GetDriverByName(driver).CreateDataSource(str(path))
    layer = dataset.CreateLayer(path.stem, target, ogr.wkbPolygon)
    layer.CreateField(ogr.FieldDefn("name", ogr.OFTString))
    geometry = ogr.CreateGeometryFromWkt(wkt)
    if source_crs:
        source = osr.SpatialReference()
        source.SetFromUserInput(source_crs)
        source.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
        geometry.AssignSpatialReference(source)
        geometry.TransformTo(target)
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetField("name", name)
    feature.SetGeometry(geometry)
    layer.CreateFeature(feature)
    dataset = None


@pytest.fixture(scope="module")
def forms(tmp_path_factory):
    """Each region's files by name, the first of each the fixture itself."""
    root = tmp_path_factory.mktemp("gis")
    for name in ("park.wkt", "park.prj", "town.geojson"):
        shutil.copy(FIXTURES / name, root / name)
    park = (FIXTURES / "park.wkt").read_text()
    write_layer(root / "park.gpkg", "GPKG", "EPSG:32633", park, "Park")
    (root / "shp").mkdir()
    write_layer(root / "shp" / "park.shp", "ESRI Shapefile", "EPSG:32633", park, "Park")
    town_geometry = json.loads((FIXTURES / "town.geojson").read_text())["features"][0]["geometry"]
    town = ogr.CreateGeometryFromJson(json.dumps(town_geometry)).ExportToWkt()
    write_layer(root / "town.kml", "KML", "EPSG:4326", town, "Town")
    write_layer(root / "town.gpkg", "GPKG", "EPSG:4326", town, "Town")
    write_layer(root / "town-3857.gpkg", "GPKG", "EPSG:3857", town, "Town", source_crs="EPSG:4326")
    return {
        "park": [root / "park.wkt", root / "park.gpkg", root / "shp" / "park.shp"],
        "town": [root / "town.geojson", root / "town.kml", root / "town.gpkg", root / "town-3857.gpkg"],
    }


def command_line_radius(path, results):
    return run_program(path, CIRCLES, 1, "--runs", 1, "--cycles", 0, "--seed", 5, "--results-dir", results)["best"]


@pytest.mark.parametrize("region, least, most", [("park", 500, 3000), ("town", 100, 3000)])
def test_every_file_of_a_region_gives_the_command_lines_radius_in_metres(forms, tmp_path, region, least, most):
    radii = []
    for i, path in enumerate(forms[region]):
        expected = command_line_radius(path, tmp_path / f"results-{i}")
        result = polycover.cover(str(path), CIRCLES, **START)
        assert result.radius == pytest.approx(expected, rel=1e-6), path.name
        assert polycover.verify(str(path), result.centres, result.radius, constrained=True), path.name
        radii.append(result.radius)
    # Metres: a radius in degrees would be below 0.1.
    assert least < radii[0] < most
    assert radii == pytest.approx([radii[0]] * len(radii), rel=1e-6)


def test_the_regions_in_memory_with_their_crs_give_the_files_radius(forms, tmp_path):
    park_file = forms["park"][0]
    park = shapely.wkt.loads(park_file.read_text())
    assert polycover.cover(park, CIRCLES, crs="EPSG:32633", **START).radius == pytest.approx(
        command_line_radius(park_file, tmp_path / "park"), rel=1e-6)
    town_file = forms["town"][0]
    town = json.loads(town_file.read_text())
    assert polycover.cover(town, CIRCLES, **START).radius == pytest.approx(
        command_line_radius(town_file, tmp_path / "town"), rel=1e-6)
