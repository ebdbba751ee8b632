/*
 * Exercises the wrapper around the GEOS C API by building geometries from plain vertex lists and
 * reading them back through GEOS calls. Each test makes its own context first, so it is destroyed
 * after the geometries that were built with it.
 */
#include "geos/geos_context.h"

#include <gtest/gtest.h>

namespace polycover::geos {

namespace {

TEST(GeosContext, PolygonFromRingsKeepsItsAreaAndVertices) {
    const Context context;
    const Polygon border{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Polygon hole{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};
    const Geometry polygon = make_polygon(context, border, {hole});
    ASSERT_NE(polygon, nullptr);
    double area = 0;
    ASSERT_EQ(GEOSArea_r(context.handle(), polygon.get(), &area), 1);
    // The hole covers 0.2 * 0.2 = 0.04. Its corners are not exact in binary, hence the comparison
    // within a few ulps.
    EXPECT_DOUBLE_EQ(area, 1 - 0.04);
    // GEOS rings repeat their first point at the end, so equality with the four-vertex border also
    // shows that the closing point is dropped.
    EXPECT_EQ(ring_vertices(context, GEOSGetExteriorRing_r(context.handle(), polygon.get())), border);
    EXPECT_EQ(ring_vertices(context, GEOSGetInteriorRingN_r(context.handle(), polygon.get(), 0)), hole);
}

TEST(GeosContext, RefusedRingsGiveNoGeometryAndErrorsAreKept) {
    const Context context;
    EXPECT_EQ(make_polygon(context, {{0, 0}, {1, 0}}, {}), nullptr);
    // The shell is valid here; a one-point hole must refuse the whole polygon.
    EXPECT_EQ(make_polygon(context, {{0, 0}, {1, 0}, {1, 1}}, {{{0, 0}}}), nullptr);
    GEOSWKTReader* reader = GEOSWKTReader_create_r(context.handle());
    EXPECT_EQ(GEOSWKTReader_read_r(context.handle(), reader, "POLYGON ((0 0, 1"), nullptr);
    GEOSWKTReader_destroy_r(context.handle(), reader);
    EXPECT_FALSE(context.last_error().empty());
}

TEST(GeosContext, MultipointHoldsEveryPoint) {
    const Context context;
    const Geometry points = make_multipoint(context, {{0, 0}, {2, 1}, {3, 5}});
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(GEOSGetNumGeometries_r(context.handle(), points.get()), 3);
}

}  // namespace

}  // namespace polycover::geos
