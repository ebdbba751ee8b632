/*
 * Checks the maps drawn of a finished placement: the farthest points, GeoJSON, SVG and HTML. Most
 * tests walk through shared placement scenes, take each scene's map, write it out in one format
 * and read it back with an independent tool: GDAL for layers and CRS, PROJ for the way back to the
 * solving plane, GEOS for areas and ring direction, a JSON parser for attributes. The HTML page
 * embeds the GeoJSON, so that text is made first and passed on. Fixed sites and zones are added to
 * a scene's map and compared with the plain one.
 */
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <proj.h>

#include <nlohmann/json.hpp>

#include "geometry/polygon_contact.h"
#include "geos/geos_context.h"
#include "regionio/farthest_points.h"
#include "regionio/leaflet_assets.h"
#include "regionio/placement_geojson.h"
#include "regionio/placement_html.h"
#include "regionio/placement_shapes.h"
#include "regionio/placement_svg.h"
#include "regionio/placement_scenes.h"
#include "regionio/placement_title.h"
#include "regionio/setup_error.h"
#include "support/coverage_oracle.h"
#include "support/files.h"
#include "support/ogr_reading.h"

namespace polycover {

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test_support::read_layers;
using test_support::ReadLayer;
using test_support::same_crs;
using test_support::TempDir;
using test_support::write_file;

// Input for the farthest point test: a region with the centres that are to cover it. The expected
// radius is not stored; the brute force oracle works it out.
struct Scene {
    const char* name;
    Region region;
    std::vector<Point> centres;
};

std::vector<Scene> scenes() {
    const Polygon square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Polygon hole{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};
    const Polygon l_shape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // The unit square enlarged 8192 times and moved to large offsets, so that the search is also
    // tried where coordinates are far bigger than the distances between them.
    Polygon utm;
    for (const Point& p : square) utm.emplace_back(500000 + 8192 * p.x, 4000000 + 8192 * p.y);
    // The first scene can be checked by hand: from (0.3, 0.6) the farthest corner of the square is
    // (1, 0), at the root of 0.49 + 0.36, about 0.922. In the L scene the centre (2.5, 2.5) lies
    // outside the region.
    return {
        {"one centre", Region(square, {}, false), {{0.3, 0.6}}},
        {"square with a hole", Region(square, {hole}, false), {{0.25, 0.25}, {0.75, 0.3}, {0.3, 0.8}, {0.7, 0.7}}},
        {"L with a centre outside", Region(l_shape, {}, false), {{0.5, 0.5}, {1.5, 0.5}, {0.5, 1.5}, {2.5, 2.5}}},
        {"at UTM coordinates", Region(utm, {}, false), {{502000, 4002000}, {506000, 4003000}, {503000, 4006500}}},
    };
}

TEST(FarthestPoints, AgreeWithTheBruteForceRadiusAndLieAtItFromTheirNearestCentre) {
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const FarthestPoints found = farthest_points(scene.region, scene.centres);
        const auto truth =
            test_support::brute_force_covering_radius(scene.region.border(), scene.region.holes(), scene.centres);
        // A ratio, not a difference, so one tolerance suits both the unit square and the scene
        // thousands of metres wide.
        EXPECT_NEAR(found.distance / truth.radius, 1.0, 1e-12);
        // With no points the loop below would check nothing and pass.
        ASSERT_FALSE(found.points.empty());
        for (const Point& p : found.points) {
            // A point counts as farthest by its nearest centre: were another centre closer than
            // the radius, the minimum would drop below it and the check would fail.
            double nearest = INFINITY;
            for (const Point& c : scene.centres) nearest = std::min(nearest, p.distance(c));
            EXPECT_NEAR(nearest / truth.radius, 1.0, 1e-6);
        }
    }
}

using test_support::placement_scenes;
using test_support::PlacementScene;
using nlohmann::json;

// Every position under a GeoJSON geometry's "coordinates".
void collect_positions(const json& coordinates, std::vector<Point>& positions) {
    // The length alone does not settle it, for a list of two positions has length 2 as well. [3,
    // 4] is a position, while [[0, 0], [1, 0]] starts with an array and is descended into.
    // Positions are expected to hold exactly two numbers.
    if (coordinates.size() == 2 && coordinates[0].is_number()) {
        positions.emplace_back(coordinates[0].get<double>(), coordinates[1].get<double>());
        return;
    }
    for (const json& inner : coordinates) collect_positions(inner, positions);
}

// Keeps the repeated closing position of a GeoJSON ring; a caller that wants an open ring has to
// drop it.
Polygon ring_of(const json& positions) {
    Polygon ring;
    for (const json& p : positions) ring.emplace_back(p[0].get<double>(), p[1].get<double>());
    return ring;
}

// Leaves the decision to GEOS. The exterior ring and its coordinate sequence belong to the
// polygon, so the polygon must stay alive until the last call.
bool counterclockwise(const geos::Context& context, Polygon ring) {
    const geos::Geometry polygon = geos::make_polygon(context, ring, {});
    const GEOSCoordSequence* sequence =
        GEOSGeom_getCoordSeq_r(context.handle(), GEOSGetExteriorRing_r(context.handle(), polygon.get()));
    char ccw = 0;
    GEOSCoordSeq_isCCW_r(context.handle(), sequence, &ccw);
    return ccw == 1;
}

// From the written longitude/latitude back to the plane the scene was
// solved in, by a route of the test's own: PROJ from WGS 84 to the CRS.
class ToSolvingPlane {
public:
    explicit ToSolvingPlane(const PlacementScene& scene) : scene_(scene) {
        // A geographic scene uses its own projection and a scene without a CRS needs none, so in
        // both cases the PROJ handles stay null.
        if (scene.geographic || scene.facts.crs.empty()) return;
        context_ = proj_context_create();
        PJ* raw = proj_create_crs_to_crs(context_, "EPSG:4326", scene.facts.crs.c_str(), nullptr);
        // EPSG:4326 officially puts latitude first; normalizing makes the input longitude,
        // latitude, as GeoJSON writes it. The result is a new object, so the raw one is destroyed
        // separately.
        transform_ = proj_normalize_for_visualization(context_, raw);
        proj_destroy(raw);
    }
    // The transformation was made in the context, so it goes first. The null checks cover scenes
    // that made neither.
    ~ToSolvingPlane() {
        if (transform_ != nullptr) proj_destroy(transform_);
        if (context_ != nullptr) proj_context_destroy(context_);
    }
    // A copy would own the same PROJ handles and destroy them a second time.
    ToSolvingPlane(const ToSolvingPlane&) = delete;
    ToSolvingPlane& operator=(const ToSolvingPlane&) = delete;

    // Takes one of three routes: the scene's own projection, no change when there is no CRS, or
    // PROJ.
    Point operator()(Point written) const {
        if (scene_.geographic) return scene_.geographic->forward(written);
        if (transform_ == nullptr) return written;
        const PJ_COORD out = proj_trans(transform_, PJ_FWD, proj_coord(written.x, written.y, 0, 0));
        return Point(out.xy.x, out.xy.y);
    }

private:
    // Held by reference, so the scene must outlive this object.
    const PlacementScene& scene_;
    PJ_CONTEXT* context_ = nullptr;
    PJ* transform_ = nullptr;
};

TEST(PlacementGeoJson, IsRfc7946ForGdalWithTheRegionsAttributesAndTheResult) {
    const geos::Context context;
    for (const PlacementScene& scene : placement_scenes()) {
        SCOPED_TRACE(scene.name);
        const PlacementMap map = scene.map();
        const std::string text = placement_geojson(map);
        const json document = json::parse(text);
        const bool on_earth = !scene.facts.crs.empty();

        TempDir directory;
        const std::string path = (directory.path() / "placement.geojson").string();
        write_file(path, text);
        const std::vector<ReadLayer> layers = read_layers(path);
        ASSERT_EQ(layers.size(), 1u);
        // One region, a centre and a circle for each centre, and the farthest points: with 4
        // centres and 3 farthest points that makes 1 + 8 + 3 = 12.
        EXPECT_EQ(layers[0].features.size(), 1 + 2 * map.centres.size() + map.farthest.size());
        if (on_earth) {
            EXPECT_FALSE(document.contains("crs")) << "RFC 7946 has no crs member: WGS 84 is implied";
            EXPECT_TRUE(same_crs(layers[0].crs_wkt, "EPSG:4326")) << layers[0].crs_wkt;
        } else {
            EXPECT_FALSE(same_crs(layers[0].crs_wkt, "EPSG:4326")) << "plane coordinates read as degrees";
            // GDAL may still attach some CRS of its own to the layer; what matters is that it is
            // neither geographic nor projected.
            OGRSpatialReferenceH srs = OSRNewSpatialReference(layers[0].crs_wkt.c_str());
            EXPECT_FALSE(OSRIsGeographic(srs) || OSRIsProjected(srs)) << layers[0].crs_wkt;
            OSRRelease(srs);
        }

        std::map<std::string, int> roles;
        for (const json& feature : document["features"]) {
            const std::string role = feature["properties"]["role"];
            ++roles[role];
            const json& geometry = feature["geometry"];
            std::vector<Point> positions;
            collect_positions(geometry["coordinates"], positions);
            for (const Point& p : positions) {
                if (on_earth) {
                    // Longitudes past 180 would show up here, for instance a circle that crosses
                    // the antimeridian without being cut.
                    EXPECT_TRUE(p.x >= -180 && p.x <= 180 && p.y >= -90 && p.y <= 90) << p.x << " " << p.y;
                }
            }
            if (role == "region") {
                // One polygon per part, each part's rings as a Polygon's.
                EXPECT_EQ(geometry["type"], scene.file_region.parts().size() == 1 ? "Polygon" : "MultiPolygon");
            }
            const bool several = geometry["type"] == "MultiPolygon";
            // Centres and farthest points have no rings to check.
            if (geometry["type"] != "Polygon" && !several) continue;
            // Wraps a Polygon as a list of one, so the loop below serves both geometry types.
            const json polygons = several ? geometry["coordinates"] : json::array({geometry["coordinates"]});
            if (several) {
                EXPECT_EQ(polygons.size(), scene.file_region.parts().size());
            }
            for (const json& rings : polygons) {
                for (std::size_t r = 0; r < rings.size(); ++r) {
                    const json& ring = rings[r];
                    EXPECT_EQ(ring.front(), ring.back()) << "a ring is closed";
                    // RFC 7946 wants the outer ring, the first one, counterclockwise and the holes
                    // clockwise.
                    EXPECT_EQ(counterclockwise(context, ring_of(ring)), r == 0) << role << " ring " << r;
                }
            }
        }
        EXPECT_EQ(roles["region"], 1);
        EXPECT_EQ(roles["centre"], static_cast<int>(map.centres.size()));
        EXPECT_EQ(roles["circle"], static_cast<int>(map.centres.size()));
        EXPECT_EQ(roles["farthest"], static_cast<int>(map.farthest.size()));

        const json& result = document["properties"];
        EXPECT_EQ(result["n"], map.centres.size());
        EXPECT_DOUBLE_EQ(result["radius"].get<double>(), map.radius);
        EXPECT_EQ(result["radius_unit"], scene.facts.unit);
        EXPECT_EQ(result["flag"], scene.facts.constrained ? 1 : 0);
        EXPECT_DOUBLE_EQ(result["certified_radius"].get<double>(), map.radius);
        EXPECT_EQ(result["version"], POLYCOVER_VERSION);
        // The region is the first feature and the centres follow it in their own order; here and
        // in the loop below features are found by position.
        const json& region = document["features"][0]["properties"];
        const json attributes = json::parse(scene.facts.region_properties);
        // The attributes read with the region stay under their own names beside those the map
        // adds, such as n.
        for (const auto& [key, value] : attributes.items()) {
            EXPECT_EQ(region[key], value) << key;
        }
        EXPECT_EQ(region["n"], map.centres.size());

        // Each centre in the file's coordinates, as the best placement file has it.
        const ToSolvingPlane to_plane(scene);
        for (std::size_t i = 0; i < map.centres.size(); ++i) {
            const json& centre = document["features"][1 + i];
            EXPECT_EQ(centre["properties"]["index"], i);
            const Point file = map.file_point(map.centres[i]);
            // The x and y properties repeat the file's coordinates and must match exactly. The
            // geometry is in longitude/latitude and has been rounded, so it is compared in the
            // solving plane, within a millionth of the radius.
            EXPECT_EQ(Point(centre["properties"]["x"], centre["properties"]["y"]), file);
            const Point back = to_plane(ring_of(json::array({centre["geometry"]["coordinates"]}))[0]);
            EXPECT_NEAR(back.distance(map.centres[i]), 0.0, 1e-6 * map.radius);
        }
    }
}

// A region's name comes from its file's name, which may hold any bytes: one
// that is no UTF-8 is replaced. Attributes that are no JSON object are
// refused by name rather than written as a broken map.
TEST(PlacementGeoJson, ANameOfAnyBytesMakesAMapAndAttributesThatAreNoObjectAreRefused) {
    const std::vector<PlacementScene> scenes = placement_scenes();
    PlacementMap map = scenes[0].map();
    // The byte 0xfc alone is not valid UTF-8. The escape ends there because the n that follows is
    // no hexadecimal digit.
    map.facts.name = "Gr\xfcnanlage";
    const std::string geojson = placement_geojson(map);
    EXPECT_EQ(json::parse(geojson)["properties"]["region"], "Gr\uFFFDnanlage");
    EXPECT_THAT(placement_html(map, geojson), HasSubstr("const legendHtml = \"<h1>Gr\uFFFDnanlage"));
    // An array is valid JSON but no object, the second text breaks off, and the third is empty.
    for (const char* wrong : {"[1, 2]", "{\"name\": ", ""}) {
        map.facts.region_properties = wrong;
        EXPECT_THROW(placement_geojson(map), SetupError) << wrong;
    }
}

// The union of the written circle polygons, taken back to the solving plane,
// covers the region (up to the rounding of the written positions), though
// each radius is the least that covers: a polygon inside its circle would
// leave slivers between the farthest points.
TEST(PlacementGeoJson, TheUnionOfTheWrittenCirclesCoversTheRegion) {
    const geos::Context context;
    const GEOSContextHandle_t handle = context.handle();
    for (const PlacementScene& scene : placement_scenes()) {
        SCOPED_TRACE(scene.name);
        const PlacementMap map = scene.map();
        const json document = json::parse(placement_geojson(map));
        const ToSolvingPlane to_plane(scene);
        std::vector<GEOSGeometry*> circles;
        for (const json& feature : document["features"]) {
            if (feature["properties"]["role"] != "circle") continue;
            Polygon ring;
            for (const Point& p : ring_of(feature["geometry"]["coordinates"][0])) ring.push_back(to_plane(p));
            // Drops the repeated closing vertex, so that the count below is that of distinct
            // vertices.
            ring.pop_back();
            EXPECT_EQ(ring.size(), static_cast<std::size_t>(kCircleVertices));
            // The collection made below takes ownership of its members, so the smart pointer has
            // to let go; otherwise they would be freed twice.
            circles.push_back(geos::make_polygon(context, ring, {}).release());
        }
        const geos::Geometry collection = geos::own(
            context, GEOSGeom_createCollection_r(handle, GEOS_GEOMETRYCOLLECTION, circles.data(),
                                                 static_cast<unsigned>(circles.size())));
        // The circles overlap, so they are merged into one area before it is taken away from the
        // region.
        const geos::Geometry covered = geos::own(context, GEOSUnaryUnion_r(handle, collection.get()));
        const Region& plane = scene.plane();
        const geos::Geometry region = geos::make_polygon(context, plane.border(), plane.holes());
        const geos::Geometry uncovered = geos::own(context, GEOSDifference_r(handle, region.get(), covered.get()));
        // GEOS returns null on failure. Stopping here keeps null out of the area calls and shows
        // the library's reason.
        ASSERT_TRUE(uncovered) << context.last_error();
        double region_area = 0, uncovered_area = 0;
        GEOSArea_r(handle, region.get(), &region_area);
        GEOSArea_r(handle, uncovered.get(), &uncovered_area);
        // Relative to the region's area, which leaves room for rounding in the written positions
        // but not for a sliver.
        EXPECT_LT(uncovered_area, 1e-12 * region_area);

        // The same circles as polygons with their vertices on the circle
        // leave a part of the region uncovered: the test sees the difference.
        std::vector<GEOSGeometry*> inscribed;
        for (const Point& c : map.centres) {
            Polygon ring;
            for (const Point& p : circumscribed_circle(c, map.radius)) {
                // A polygon drawn around a circle of radius r has its vertices at r / cos(pi / k)
                // for k vertices. Multiplying by that cosine moves them onto the circle: for k = 4
                // from 1.414 r to r.
                ring.push_back(c + std::cos(std::numbers::pi / kCircleVertices) * (p - c));
            }
            inscribed.push_back(geos::make_polygon(context, ring, {}).release());
        }
        const geos::Geometry inscribed_collection = geos::own(
            context, GEOSGeom_createCollection_r(handle, GEOS_GEOMETRYCOLLECTION, inscribed.data(),
                                                 static_cast<unsigned>(inscribed.size())));
        const geos::Geometry inscribed_union = geos::own(context, GEOSUnaryUnion_r(handle, inscribed_collection.get()));
        const geos::Geometry left = geos::own(context, GEOSDifference_r(handle, region.get(), inscribed_union.get()));
        double left_area = 0;
        GEOSArea_r(handle, left.get(), &left_area);
        EXPECT_GT(left_area, 1e-9 * region_area);
    }
}

// How often `text` comes in the picture above its legend.
std::size_t count_in_drawing(const std::string& svg, const std::string& text) {
    // The legend repeats symbols of the drawing, so counting over the whole text would find too
    // many. If there is no legend, the whole text is searched.
    const std::string drawing = svg.substr(0, svg.find("<g class=\"legend\""));
    std::size_t count = 0;
    for (std::size_t at = drawing.find(text); at != std::string::npos; at = drawing.find(text, at + 1)) ++count;
    return count;
}

// The outer ring of the first polygon: a MultiPolygon has one more level of nesting. The result
// refers into the argument, which must stay alive while it is used.
const json& first_ring(const json& geometry) {
    return geometry["type"] == "Polygon" ? geometry["coordinates"][0] : geometry["coordinates"][0][0];
}

BoundingBox box_of(const json& ring) {
    BoundingBox box;
    for (const json& p : ring) box.add(Point(p[0].get<double>(), p[1].get<double>()));
    return box;
}

// The first centre kept, the region's first part allowed and a triangle
// about the first centre forbidden: each map shows them apart, and the
// GeoJSON's allowed zone lies on the region's border, taken to WGS 84 by
// the same route.
TEST(PlacementMaps, ShowFixedSitesAndZonesApart) {
    const std::vector<std::string> keys{"fixed sites (kept)", "allowed zones", "forbidden zones"};
    for (const PlacementScene& scene : placement_scenes()) {
        SCOPED_TRACE(scene.name);
        const PlacementMap plain = scene.map();
        PlacementMap map = scene.map();
        // Fixed centres are counted from the front of the list, so 1 marks the first centre and
        // leaves the second free.
        map.facts.fixed = 1;
        map.allowed_zones = {map.plane->parts().front()};
        const Point c = map.centres.front();
        // A quarter of the radius keeps the forbidden triangle small against the circle and scales
        // it with the scene.
        const double d = map.radius / 4;
        map.forbidden_zones = {RegionPart{{Point(c.x - d, c.y - d), Point(c.x + d, c.y - d), Point(c.x, c.y + d)}, {}}};

        const std::string svg = placement_svg(map);
        EXPECT_EQ(count_in_drawing(svg, R"(width="10" height="10")"), 1u);
        // A free centre gives two circle elements, its covering circle and its dot. The fixed one
        // has a 10 by 10 square for a dot, hence one less: with 4 centres and 2 farthest points, 8
        // - 1 + 2 = 9.
        EXPECT_EQ(count_in_drawing(svg, "<circle"), 2 * map.centres.size() - 1 + map.farthest.size());
        EXPECT_EQ(count_in_drawing(svg, "url(#allowed-hatch)"), 1u);
        const std::string plain_svg = placement_svg(plain);
        const std::string html = placement_html(map, placement_geojson(map));
        const std::string plain_html = placement_html(plain, placement_geojson(plain));
        for (const std::string& key : keys) {
            EXPECT_THAT(svg, HasSubstr(key));
            EXPECT_THAT(html, HasSubstr(key));
            // The plain map must not explain symbols it does not show.
            EXPECT_THAT(plain_svg, Not(HasSubstr(key)));
            EXPECT_THAT(plain_html, Not(HasSubstr(key)));
        }

        const json document = json::parse(placement_geojson(map));
        std::map<std::string, std::vector<json>> by_role;
        // Grouping keeps the order of the file, so the first entry under "centre" is the fixed
        // one. The index 1 used below needs scenes with at least two centres.
        for (const json& feature : document["features"]) by_role[feature["properties"]["role"]].push_back(feature);
        ASSERT_EQ(by_role["sites_in"].size(), 1u);
        ASSERT_EQ(by_role["sites_outside"].size(), 1u);
        EXPECT_TRUE(by_role["centre"][0]["properties"]["fixed"]);
        EXPECT_FALSE(by_role["centre"][1]["properties"]["fixed"]);
        // The solving plane of longitude/latitude bends the border's edges
        // into more vertices, but its corners stay the same.
        const BoundingBox border = box_of(first_ring(by_role["region"][0]["geometry"]));
        const BoundingBox zone = box_of(first_ring(by_role["sites_in"][0]["geometry"]));
        EXPECT_NEAR(zone.left, border.left, 1e-7);
        EXPECT_NEAR(zone.right, border.right, 1e-7);
        EXPECT_NEAR(zone.bottom, border.bottom, 1e-7);
        EXPECT_NEAR(zone.top, border.top, 1e-7);
    }
}

TEST(PlacementSvg, TitlesLabelsAndScalesThePlacement) {
    for (const PlacementScene& scene : placement_scenes()) {
        SCOPED_TRACE(scene.name);
        const PlacementMap map = scene.map();
        const std::string svg = placement_svg(map);
        EXPECT_EQ(count_in_drawing(svg, "<circle"), 2 * map.centres.size() + map.farthest.size());
        // The unit brings its own leading space, so that a scene without one leaves no stray blank
        // in the title.
        const std::string unit = scene.facts.unit.empty() ? "" : " " + scene.facts.unit;
        std::ostringstream radius;
        // Eight significant digits, as the title prints them: 1234.56789 appears as 1234.5679.
        radius.precision(8);
        radius << map.radius;
        EXPECT_THAT(svg, HasSubstr("<title>" + scene.facts.name + ": n = " + std::to_string(map.centres.size()) +
                                   ", radius = " + radius.str() + unit + ", " +
                                   (scene.facts.constrained ? "constrained" : "free") + "</title>"));
        for (std::size_t i = 0; i < map.centres.size(); ++i) {
            EXPECT_THAT(svg, HasSubstr(std::string(">") + std::to_string(i) + "</text>"));
        }
        EXPECT_THAT(svg, HasSubstr("labels: centre index from 0"));
        // The scale bar's length ends in the unit.
        EXPECT_THAT(svg, ::testing::ContainsRegex("font-size=\"14\">[0-9.e+]+" + unit + "</text>"));
        // The closing tag and its line break are 7 characters, so nothing may follow them.
        EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
    }
    // Beyond a hundred centres labels would hide the picture.
    PlacementScene many = std::move(placement_scenes()[0]);
    many.centres = test_support::grid_centres(many.file_region, 11);
    const std::string svg = placement_svg(many.map());
    EXPECT_THAT(svg, Not(HasSubstr(">0</text>")));
    EXPECT_THAT(svg, Not(HasSubstr("labels:")));
}

TEST(PlacementHtml, CarriesLeafletAndThePlacementAndFetchesOnlyTiles) {
    for (const PlacementScene& scene : placement_scenes()) {
        SCOPED_TRACE(scene.name);
        const PlacementMap map = scene.map();
        const std::string geojson = placement_geojson(map);
        const std::string html = placement_html(map, geojson);
        EXPECT_THAT(html, HasSubstr("<title>" + markup_escaped(placement_title(map)) + "</title>"));
        // The start of the script is enough to show that Leaflet is written into the page itself.
        EXPECT_THAT(html, HasSubstr(std::string(leaflet_script().substr(0, 200))));
        // No script, style sheet or import may be loaded from elsewhere, so the page depends on
        // its own text for everything but tiles.
        EXPECT_THAT(html, Not(::testing::ContainsRegex("<script[^>]*src=|<link|@import")));
        const bool on_earth = !scene.facts.crs.empty();
        EXPECT_THAT(html, HasSubstr(std::string("const onEarth = ") + (on_earth ? "true" : "false")));
        // The tile server's name stands in the page in any case, also when onEarth is false.
        EXPECT_EQ(html.find("tile.openstreetmap.org") != std::string::npos, true);
        // A "</script>" in an attribute would end the page's script early.
        const std::size_t data = html.find("const placement = ");
        ASSERT_NE(data, std::string::npos);
        // The first closing tag after the data must be the last of the page, which holds only if
        // the data contains none.
        EXPECT_EQ(html.find("</script>", data), html.rfind("</script>"));
        const std::size_t end = html.find(";\nconst onEarth", data);
        // 18 is the length of "const placement = "; what follows, up to the semicolon before
        // onEarth, is the embedded JSON.
        std::string embedded = html.substr(data + 18, end - data - 18);
        // Compared as parsed values, since the page may escape characters that the GeoJSON file
        // writes plainly.
        EXPECT_EQ(json::parse(embedded), json::parse(geojson));
    }
}

}  // namespace

}  // namespace polycover
