#include "certify/written_radius.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "certify/covering_certificate.h"
#include "certify/placement_file.h"
#include "output/written_numbers.h"
#include "problem/file_frame.h"

namespace polycover {

namespace {

class Lines final : public Reporter {
public:
    void report(const SearchEvent& event) override {
        EXPECT_EQ(event.kind, SearchEvent::Kind::Warning);
        lines.push_back(event.text);
    }
    std::vector<std::string> lines;
};

const Polygon kTriangle{{0, 0}, {1, 0}, {0.5, 0.86602540378443864676}};

TEST(WrittenRadius, IsTheCertifiedRadiusRoundedUpWhateverTheSolverClaims) {
    const std::vector<Point> placement =
        read_placement_file(POLYCOVER_FIXTURE_DIR "/placements/TriangleCornerCutOffByCloseCellVertices.txt").centres;
    const Region triangle(kTriangle, {}, true);
    Lines reporter;
    const FileFrame solver_frame;
    WrittenRadius written(triangle, solver_frame, reporter);
    // The corner (0, 0) is 0.250000009500004 from the nearest centre.
    for (double claimed : {0.249999998600001, 0.3}) {
        const double r = written.of(placement, claimed);
        EXPECT_GE(r, 0.250000009500004);
        EXPECT_LE(r, 0.250000009500009);
        EXPECT_EQ(r, as_written(r));
    }

    // sqrt(2) / 4 = 0.35355339059327376, attained at vertices of the cells.
    const Region square({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, false);
    WrittenRadius on_square(square, solver_frame, reporter);
    const double r = on_square.of({{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}, 0.0);
    EXPECT_GE(r, 0.353553390593274);
    EXPECT_LE(r, 0.353553390593279);
    EXPECT_TRUE(reporter.lines.empty());
}

// A border that crosses itself has no overlay; the solver's radius, rounded
// up, is written then, and the failure reported.
TEST(WrittenRadius, FallsBackToTheSolversRadiusWhenNoCertificateCanBeMade) {
    const Region bow_tie({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {}, false);
    Lines reporter;
    const FileFrame solver_frame;
    WrittenRadius written(bow_tie, solver_frame, reporter);
    EXPECT_EQ(written.of({{0.25, 0.5}, {0.75, 0.5}}, 0.2499999986000013), 0.249999998600002);
    ASSERT_FALSE(reporter.lines.empty());
    EXPECT_NE(reporter.lines.back().find("cannot certify"), std::string::npos);
}

// Files in other coordinates than the solver's: the radius is certified for
// the centres as the file holds them, on the file's region, and the solver
// gets it back in its units, so that the file shows the certified radius.
TEST(WrittenRadius, IsCertifiedInTheFilesCoordinates) {
    const double scale = 8192;
    const Point origin(500000, 4000000);
    const Polygon unit{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Polygon moved;
    for (const Point& p : unit) moved.push_back(origin + scale * p);
    const Region solver_square(unit, {}, false);
    const Region file_square(moved, {}, false);
    CoordinateMap map;
    map.origin = origin;
    map.scale = scale;
    const FileFrame file_frame{map, &file_square};
    Lines reporter;
    WrittenRadius written(solver_square, file_frame, reporter);
    // Centres a hair off the quarter points, so that their rounding to 15
    // digits in the file's coordinates matters.
    const std::vector<Point> centres{{0.25 + 1e-13, 0.25}, {0.75, 0.25 - 1e-13}, {0.25, 0.75}, {0.75, 0.75 + 3e-14}};
    const double r = written.of(centres, 0.0);
    std::vector<Point> held;
    for (const Point& c : centres) held.push_back(map.to_plane(c));
    held = as_written(held);
    const double truth = CoveringCertifier(file_square).certify(held).radius;
    EXPECT_GE(map.length_to_file(r), truth);
    EXPECT_EQ(map.length_to_file(r), as_written(map.length_to_file(r)));
    EXPECT_LE(map.length_to_file(r), truth * (1 + 1e-13));
    EXPECT_TRUE(reporter.lines.empty());
}

}  // namespace

// Under the constraint the solver lets a centre lie up to its containment
// band outside the region; the centres written are first brought in by the
// certificate's own test (as verify --constraint applies it), each moved no
// further than onto the region's nearest point and a hair in.
TEST(WrittenRadius, MovesCentresJustOutsideTheRegionInside) {
    const Region sliver({{0, 0}, {1, 0}, {0.5, 1e-9}}, {}, true);
    const Region square_with_hole({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}}},
                                  true);
    struct Case {
        const char* what;
        const Region& region;
        std::vector<Point> centres;
        // The moved centre, exactly, or within a hair of it.
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"below a sliver's base", sliver, {{0.5, -1e-10}, {0.25, 2e-10}}, {{0.5, 0}, {0.25, 2e-10}}},
        {"beyond a sliver's corner", sliver, {{1 + 1e-10, -1e-10}}, {{1, 0}}},
        {"in a hole, by its edge", square_with_hole, {{0.2 + 1e-10, 0.5}, {0.1, 0.1}}, {{0.2, 0.5}, {0.1, 0.1}}},
        {"outside the border", square_with_hole, {{0.5, 1 + 1e-10}}, {{0.5, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines reporter;
        const FileFrame solver_frame;
        WrittenRadius written(c.region, solver_frame, reporter);
        const std::vector<Point> moved = written.inside(c.centres);
        ASSERT_EQ(moved.size(), c.centres.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            EXPECT_NEAR(moved[i].x, c.expected[i].x, 1e-14);
            EXPECT_NEAR(moved[i].y, c.expected[i].y, 1e-14);
            if (c.centres[i] == c.expected[i]) {
                EXPECT_EQ(moved[i], c.centres[i]) << "a centre inside moved";
            }
        }
        EXPECT_TRUE(CoveringCertifier(c.region).certify(as_written(moved)).outside.empty());
        EXPECT_TRUE(reporter.lines.empty());
    }
    // The sliver's base and the hole's edge, exactly: on or inside them.
    const FileFrame solver_frame;
    Lines reporter;
    WrittenRadius on_sliver(sliver, solver_frame, reporter);
    EXPECT_GE(on_sliver.inside({{0.5, -1e-10}}).front().y, 0.0);
    WrittenRadius on_square(square_with_hole, solver_frame, reporter);
    EXPECT_LE(on_square.inside({{0.2 + 1e-10, 0.5}}).front().x, 0.2);

    // Without the constraint nothing moves.
    const Region free_sliver = sliver.with_constraint(false);
    WrittenRadius unconstrained(free_sliver, solver_frame, reporter);
    const std::vector<Point> outside{{0.5, -1e-10}, {3, 3}};
    EXPECT_EQ(unconstrained.inside(outside), outside);
}

}  // namespace polycover
