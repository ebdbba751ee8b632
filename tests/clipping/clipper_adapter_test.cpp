/*
 * Clips small polygons whose results can be worked out by hand and checks what the clipper
 * returns: path direction, rounding, refusal of unusable coordinates and empty operands.
 * Coordinates are scaled by 10^10 and rounded to integers, clipped there and divided back, which
 * is why many expectations are exact doubles rather than tolerances. An answer is optional: no
 * value means an operand could not be put on that grid, while an empty set of paths is a valid
 * result. Several tests keep one clipper through many operations, failed ones included, so state
 * left behind by an earlier call would show up in a later comparison. The last test checks the
 * conversion to and from the grid by itself.
 */
#include "clipping/clipper_adapter.h"

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "polygon_oracles.h"

namespace polycover {

namespace {

using clipping_test::signed_area;

// Runs counter-clockwise from the lower left corner for a positive side, so its signed area is
// positive; square(1, 1, 2) is (1,1), (3,1), (3,3), (1,3). Tests that need a clockwise path
// reverse it.
Polygon square(double x0, double y0, double side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

TEST(PathClipper, OuterBoundariesComeBackCounterClockwiseAndHolesClockwise) {
    PathClipper clipper;
    // The subject goes in clockwise and the clip counter-clockwise, the opposite of what must come
    // out, so the directions of the result cannot simply be inherited from the input.
    const Paths ring =
        clipper.difference(Paths{clipping_test::reversed(square(0, 0, 4))}, Paths{square(1, 1, 2)}).value();
    ASSERT_EQ(ring.size(), 2u);
    // The outer 4 by 4 square counts +16 and the 2 by 2 hole -4. Comparing sorted areas keeps the
    // test independent of the order in which the paths are returned.
    EXPECT_EQ(clipping_test::sorted_areas(ring), (std::vector<double>{-4, 16}));
}

TEST(PathClipper, CoordinatesAreRoundedToTenDecimals) {
    PathClipper clipper;
    // Scaled by 10^10, the first x is 1234567890.1234 and rounds to 1234567890, giving
    // 0.123456789; the last y is 9876543210.9876 and rounds up to 9876543211, giving 0.9876543211.
    // The clip square spans -1 to 2 and contains the triangle, so no crossings arise and only
    // rounding changes the vertices.
    const Polygon triangle{{0.12345678901234, 0}, {1, 0}, {0, 0.98765432109876}};
    const Paths result = clipper.intersect(Paths{triangle}, Paths{square(-1, -1, 3)}).value();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(clipping_test::sorted(result[0]), clipping_test::sorted({{0.123456789, 0}, {1, 0}, {0, 0.9876543211}}));
}

// Two cells sharing an edge, cut by one slanted border edge: the crossing
// vertex on the shared edge must be the same double in both, or neighbouring
// clipped cells would not fit together.
TEST(PathClipper, NeighbouringCellsAgreeOnSharedCrossings) {
    PathClipper clipper;
    const Polygon border{{0, 0}, {3, 0}, {3, 0.7 + std::sqrt(2.0)}, {0, 0.3}};
    const double shared = 1 / 3.0;
    // The shared edge runs upwards in this cell and downwards in the right one, so the two calls
    // meet the same crossing from opposite directions.
    const Polygon left{{0, -1}, {shared, -1}, {shared, 5}, {0, 5}};
    const Polygon right{{shared, 5}, {shared, -1}, {3, -1}, {3, 5}};
    const Paths a = clipper.intersect(Paths{left}, Paths{border}).value();
    const Paths b = clipper.intersect(Paths{right}, Paths{border}).value();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    std::vector<Point> on_a, on_b;
    // The returned x is 1/3 rounded to ten decimals, about 3e-11 away from `shared`, so the
    // vertices are picked with a tolerance. Two are expected: one on the border's bottom edge at y
    // = 0 and one on the slanted edge near y = 0.5016.
    for (const Point& p : a[0])
        if (std::fabs(p.x - shared) < 1e-9) on_a.push_back(p);
    for (const Point& p : b[0])
        if (std::fabs(p.x - shared) < 1e-9) on_b.push_back(p);
    ASSERT_EQ(on_a.size(), 2u);
    // The comparison is exact; the tolerance above only selects the vertices.
    EXPECT_EQ(clipping_test::sorted(on_a), clipping_test::sorted(on_b));
}

// Scaling by 10^10 leaves the integer range at about 4.6e8; beyond it, and
// for NaN or infinite coordinates, an operation yields nothing instead of
// undefined conversions.
TEST(PathClipper, CoordinatesOutsideTheScalableRangeGiveNoResultNotAnEmptyOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Polygon subject;
        Polygon clip;
    };
    // One operand is bad in each case and the other is valid, so both operands have to be checked.
    // The first square starts at -4e8, which fits, but its far side reaches 5e8, which scales to
    // 5e18 and does not.
    const std::vector<Case> cases{
        {"subject beyond the range", square(-4e8, -4e8, 9e8), square(-1, -1, 2)},
        {"clip beyond the range", square(-1, -1, 2), square(-5e8, 0, 1)},
        {"NaN in the subject", {{0, 0}, {1, 0}, {nan, 1}}, square(-1, -1, 3)},
        {"infinity in the clip", square(0, 0, 1), {{0, 0}, {inf, 0}, {0, 1}}},
        {"negative infinity", {{0, 0}, {1, 0}, {0, -inf}}, square(-1, -1, 3)},
    };
    PathClipper clipper;
    for (const Case& c : cases) {
        EXPECT_FALSE(clipper.intersect(Paths{c.subject}, Paths{c.clip}).has_value()) << c.name;
        EXPECT_FALSE(clipper.difference(Paths{c.subject}, Paths{c.clip}).has_value()) << c.name;
    }
    // The engine is still usable afterwards, up to the edge of the range.
    EXPECT_EQ(clipper.intersect(Paths{square(0, 0, 2)}, Paths{square(1, 1, 2)}).value().size(), 1u);
    // The clip's corners at 4.5e8 scale to 4.5e18, still below the limit of about 4.61e18. It
    // contains the subject, which must therefore come back unchanged.
    const Paths large = clipper.intersect(Paths{square(-4e8, -4e8, 8e8)}, Paths{square(-4.5e8, -4.5e8, 9e8)}).value();
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(clipping_test::sorted(large[0]), clipping_test::sorted(square(-4e8, -4e8, 8e8)));
}

// Paths handed over by reference are the same operand as the paths
// themselves, also when one is out of range; an engine moved to another
// owner goes on as before.
TEST(PathClipper, ReferencedClipPathsGiveWhatCopiesGive) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The two subject squares are disjoint, the first ending at x = 2.8 and the second starting at
    // 3.1, so one call handles several paths.
    const Paths subject{square(0.3, 0.3, 2.5), square(3.1, 0.2, 1.7)};
    const std::vector<Paths> clips{
        {square(1, 1, 3)},
        {square(0, 0, 5), clipping_test::reversed(square(1, 1, 1.5))},
        {square(1, 1, 3), {{0, 0}, {1, 0}, {nan, 1}}},
        {},
    };
    PathClipper clipper;
    for (std::size_t c = 0; c < clips.size(); ++c) {
        // The pointers refer to paths owned by `clips`, which must stay alive and unmoved during
        // the calls.
        std::vector<const Polygon*> refs;
        for (const Polygon& path : clips[c]) refs.push_back(&path);
        // Optionals are compared here, so for the clip set with the NaN both forms must have no
        // value, and for the empty set both must have one.
        EXPECT_EQ(clipper.intersect(subject, refs), clipper.intersect(subject, clips[c])) << c;
        EXPECT_EQ(clipper.difference(subject, refs), clipper.difference(subject, clips[c])) << c;
    }
    // Taken before the move, since `clipper` is not used again afterwards.
    const Paths before = clipper.difference(subject, clips[1]).value();
    PathClipper moved(std::move(clipper));
    EXPECT_EQ(moved.difference(subject, clips[1]).value(), before);
}

// One output set for answer after answer (two paths, none, one, nothing at
// all out of range, a spanless input): each is what the operation returns,
// with nothing of an earlier, larger answer left over.
TEST(PathClipper, AnswersIntoKeptStorageAreTheReturnedOnes) {
    using Operation = PathClipper::Operation;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Paths ring{square(0, 0, 4), clipping_test::reversed(square(1, 1, 2))};
    const Paths hole{square(1, 1, 2)};
    const Paths far{square(10, 10, 1)};
    const Paths unit{square(0, 0, 1)};
    const Paths invalid{{{0, 0}, {1, 0}, {nan, 1}}};
    const Paths flat{{{0, 0}, {1, 0}, {2, 0}}};
    struct Case {
        Operation operation;
        const Paths& subject;
        const Paths& clip;
    };
    // The cases hold references to the sets above. The order alternates larger and smaller
    // answers: two paths for the ring less a distant square, then none. The unit square lies in
    // the ring's solid corner and comes back whole, and it meets `hole` only at the point (1,1),
    // so that difference leaves it whole too.
    const std::vector<Case> cases{
        {Operation::difference, ring, far},     {Operation::intersection, ring, far},
        {Operation::intersection, ring, hole},  {Operation::intersection, unit, ring},
        {Operation::difference, ring, invalid}, {Operation::intersection, flat, unit},
        {Operation::difference, unit, hole},
    };
    PathClipper clipper;
    Paths out;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        // A fresh clipper computes the expected answer, so it cannot share leftovers with the
        // reused `clipper` and `out`.
        const std::optional<Paths> expected = c.operation == Operation::intersection
                                                  ? PathClipper().intersect(c.subject, c.clip)
                                                  : PathClipper().difference(c.subject, c.clip);
        std::vector<const Polygon*> refs;
        for (const Polygon& path : c.clip) refs.push_back(&path);
        // `out` is deliberately not cleared between runs. Its contents are compared only when the
        // run reports success.
        ASSERT_EQ(clipper.run(c.operation, c.subject, c.clip, out), expected.has_value()) << k;
        if (expected) {
            EXPECT_EQ(out, *expected) << k;
        }
        ASSERT_EQ(clipper.run(c.operation, c.subject, refs, out), expected.has_value()) << k;
        if (expected) {
            EXPECT_EQ(out, *expected) << k;
        }
    }
}

TEST(PathClipper, EmptyOperands) {
    PathClipper clipper;
    EXPECT_TRUE(clipper.intersect(Paths{}, Paths{square(0, 0, 1)}).value().empty());
    EXPECT_TRUE(clipper.intersect(Paths{square(0, 0, 1)}, Paths{}).value().empty());
    // A path without vertices is accepted and contributes nothing; it is not treated as a failure.
    EXPECT_TRUE(clipper.intersect(Paths{Polygon{}}, Paths{square(0, 0, 1)}).value().empty());
    const Paths unchanged = clipper.difference(Paths{square(0, 0, 1)}, Paths{}).value();
    ASSERT_EQ(unchanged.size(), 1u);
    EXPECT_EQ(signed_area(unchanged[0]), 1);
}

// The grid is reached by rounding half away from zero (std::llround), also at
// the ties, just below them, and where doubles are integers already.
TEST(ClippingGrid, RoundsLikeTheStandardLibrary) {
    // Adding 0.5 and taking the floor would fail on some of these: 0.49999999999999994 + 0.5
    // rounds to 1.0, and 4503599627370497 + 0.5 rounds to the next even integer. 4.6e18 and 4.7e18
    // lie on either side of the range limit.
    std::vector<double> scaled{0.0,
                               0.5,
                               -0.5,
                               1.5,
                               -1.5,
                               2.5,
                               0.49999999999999994,
                               -0.49999999999999994,
                               4503599627370495.5,
                               -4503599627370495.5,
                               4503599627370497.0,
                               9007199254740993.0,
                               4.6e18,
                               -4.6e18,
                               4.7e18,
                               1e-300,
                               -1e-300,
                               123456789.49999999,
                               987654321.5000001};
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-5e8, 5e8);
    // The factor runs from 1 to 10^10, so magnitudes reach 5e18 and a few samples fall outside the
    // range.
    for (int i = 0; i < 2000; ++i) scaled.push_back(u(rng) * std::pow(10.0, static_cast<int>(rng() % 11)));
    for (double x : scaled) {
        // Dividing by 1e10 and multiplying again need not give x back exactly, so the expectations
        // below repeat that same arithmetic instead of rounding x itself. Using -x for y tests
        // both signs at once and keeps the two coordinates in or out of range together.
        const std::optional<GridPoint> p = to_clipping_grid(Point(x / 1e10, -x / 1e10));
        // The limit is 2^62 and is itself excluded.
        if (!(std::fabs(x / 1e10 * 1e10) < 4611686018427387904.0)) {
            EXPECT_FALSE(p) << x;
            continue;
        }
        ASSERT_TRUE(p) << x;
        EXPECT_EQ(p->x, std::llround(x / 1e10 * 1e10)) << x;
        EXPECT_EQ(p->y, std::llround(-x / 1e10 * 1e10)) << x;
        EXPECT_EQ(from_clipping_grid(*p).x, static_cast<double>(p->x) / 1e10) << x;
    }
    // One unusable coordinate is enough to reject the point, whichever of the two it is.
    EXPECT_FALSE(to_clipping_grid(Point(std::numeric_limits<double>::quiet_NaN(), 0)));
    EXPECT_FALSE(to_clipping_grid(Point(0, std::numeric_limits<double>::infinity())));
}

}  // namespace

}  // namespace polycover
