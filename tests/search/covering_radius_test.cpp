#include <vector>

#include <gtest/gtest.h>

#include "certify/placement_file.h"
#include "search/coverage.h"
#include "search/search_fixture.h"
#include "support/coverage_oracle.h"

namespace polycover {

namespace {

// A placement a run once reported at 0.249999998600001, below the proved
// optimum 0.25 for five circles: the diagram's cells had lost a sliver along
// the lower side of the box, and with it the corner (0, 0).
TEST(CoveringRadius, CountsTheTriangleCornerNextToCloseCellVertices) {
    const Region region = search_test::bundled_region("Triangle", true);
    const PlacementFile placement =
        read_placement_file(POLYCOVER_FIXTURE_DIR "/placements/TriangleCornerCutOffByCloseCellVertices.txt");
    SeedSequence seeds(1);
    search_test::RecordingReporter reporter;
    SearchContext context(region, seeds, reporter);
    const auto truth = test_support::brute_force_covering_radius(region.border(), region.holes(), placement.centres);
    EXPECT_NEAR(truth.radius, 0.2500000095, 1e-14);
    // The clipper rounds cell vertices to its 1e-10 grid.
    EXPECT_NEAR(covering_radius(context, placement.centres), truth.radius, 1e-10);
}

}  // namespace

}  // namespace polycover
