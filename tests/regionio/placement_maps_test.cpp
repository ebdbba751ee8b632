#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "geos/geos_context.h"
#include "regionio/farthest_points.h"
#include "regionio/placement_geojson.h"
#include "regionio/placement_svg.h"
#include "support/coverage_oracle.h"

namespace polycover {

namespace {

using ::testing::HasSubstr;

struct Scene {
    const char* name;
    Region region;
    std::vector<Point> centres;
};

std::vector<Scene> scenes() {
    const Polygon square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Polygon hole{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};
    const Polygon l_shape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    Polygon utm;
    for (const Point& p : square) utm.emplace_back(500000 + 8192 * p.x, 4000000 + 8192 * p.y);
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
        EXPECT_NEAR(found.distance / truth.radius, 1.0, 1e-12);
        ASSERT_FALSE(found.points.empty());
        for (const Point& p : found.points) {
            double nearest = INFINITY;
            for (const Point& c : scene.centres) nearest = std::min(nearest, p.distance(c));
            EXPECT_NEAR(nearest / truth.radius, 1.0, 1e-6);
        }
    }
}

TEST(PlacementGeoJson, ReadsBackAsTheRegionTheCentresAndTheirCircles) {
    const geos::Context context;
    const GEOSContextHandle_t handle = context.handle();
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const double radius = 0.3 * (scene.region.box().right - scene.region.box().left);
        const std::string text = placement_geojson(scene.region, scene.centres, radius);
        GEOSGeoJSONReader* reader = GEOSGeoJSONReader_create_r(handle);
        const geos::Geometry read = geos::own(context, GEOSGeoJSONReader_readGeometry_r(handle, reader, text.c_str()));
        GEOSGeoJSONReader_destroy_r(handle, reader);
        ASSERT_TRUE(read) << context.last_error();
        const std::size_t n = scene.centres.size();
        ASSERT_EQ(GEOSGetNumGeometries_r(handle, read.get()), static_cast<int>(1 + 2 * n));

        const GEOSGeometry* region = GEOSGetGeometryN_r(handle, read.get(), 0);
        EXPECT_EQ(geos::ring_vertices(context, GEOSGetExteriorRing_r(handle, region)), scene.region.border());
        EXPECT_EQ(GEOSGetNumInteriorRings_r(handle, region), static_cast<int>(scene.region.holes().size()));
        for (std::size_t i = 0; i < n; ++i) {
            const GEOSGeometry* centre = GEOSGetGeometryN_r(handle, read.get(), static_cast<int>(1 + i));
            double x = 0, y = 0;
            GEOSGeomGetX_r(handle, centre, &x);
            GEOSGeomGetY_r(handle, centre, &y);
            EXPECT_EQ(Point(x, y), scene.centres[i]);
            const GEOSGeometry* circle = GEOSGetGeometryN_r(handle, read.get(), static_cast<int>(1 + n + i));
            const Polygon ring = geos::ring_vertices(context, GEOSGetExteriorRing_r(handle, circle));
            EXPECT_EQ(ring.size(), static_cast<std::size_t>(kCircleVertices));
            for (const Point& p : ring) EXPECT_NEAR(p.distance(scene.centres[i]) / radius, 1.0, 1e-9);
        }
        EXPECT_THAT(text, HasSubstr(R"("role": "centre", "index": 0)"));
    }
}

TEST(PlacementSvg, DrawsEveryCircleCentreAndFarthestPointWithNAndTheRadiusInTheTitle) {
    const Scene scene = scenes()[1];
    const std::vector<Point> farthest{{0, 0}, {1, 1}};
    const std::string svg = placement_svg(scene.region, scene.centres, 0.3125, farthest);
    std::size_t circles = 0;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) ++circles;
    EXPECT_EQ(circles, 2 * scene.centres.size() + farthest.size());
    EXPECT_THAT(svg, HasSubstr("<title>n = 4, radius = 0.3125</title>"));
    EXPECT_THAT(svg, HasSubstr("fill-rule=\"evenodd\""));
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

}  // namespace

}  // namespace polycover
