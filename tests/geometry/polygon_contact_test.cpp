#include "geometry/polygon_contact.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bit for bit, so that a zero's sign counts.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct BoxCase {
    const char* name;
    Polygon path;
};

// The one-pass box and finiteness test against the box added up point by
// point and std::isfinite, from an empty box and from one already holding
// points: the bounds must be the same doubles, down to the sign of a zero
// that ties with the other zero.
TEST(FiniteBoundingBox, MatchesAddingThePointsAndIsFinite) {
    const std::vector<BoxCase> cases{
        {"empty path", {}},
        {"one point", {{0.25, -3}}},
        {"convex cell", {{0, 0}, {2, 0.5}, {1.5, 3}, {-1, 2}}},
        {"zeros of both signs tie", {{-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}}},
        {"positive zero first", {{0.0, 0.0}, {-0.0, -0.0}}},
        {"large and tiny coordinates", {{1e300, -1e-300}, {-1e300, 1e-300}, {5e-324, -5e-324}}},
        {"infinite x", {{0, 0}, {kInf, 1}, {1, 1}}},
        {"infinite y below", {{0, 0}, {1, -kInf}}},
        {"NaN x", {{0, 0}, {kNaN, 1}}},
        {"NaN y last", {{0, 0}, {1, 1}, {2, kNaN}}},
        {"NaN first", {{kNaN, kNaN}, {1, 1}}},
    };
    BoundingBox holding;
    holding.add(Point(0.5, 0.5));
    holding.add(Point(-0.0, 0.75));
    for (const BoxCase& c : cases) {
        for (const BoundingBox& start : {BoundingBox(), holding}) {
            SCOPED_TRACE(c.name);
            BoundingBox expected = start;
            bool finite = true;
            for (const Point& p : c.path) {
                expected.add(p);
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            }
            BoundingBox actual = start;
            ASSERT_EQ(finite_bounding_box(c.path, actual), finite);
            if (!finite) continue;
            EXPECT_TRUE(same_bits(actual.left, expected.left)) << actual.left << " " << expected.left;
            EXPECT_TRUE(same_bits(actual.bottom, expected.bottom)) << actual.bottom << " " << expected.bottom;
            EXPECT_TRUE(same_bits(actual.right, expected.right)) << actual.right << " " << expected.right;
            EXPECT_TRUE(same_bits(actual.top, expected.top)) << actual.top << " " << expected.top;
        }
    }
}

}  // namespace

}  // namespace polycover
