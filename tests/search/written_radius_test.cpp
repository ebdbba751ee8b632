// What a run writes is the certified radius of the centres as written,
// rounded up: never the solver's own radius when that falls short.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "certify/covering_certificate.h"
#include "certify/placement_file.h"
#include "output/result_files.h"
#include "search/run_schedule.h"
#include "search_fixture.h"
#include "support/files.h"

namespace polycover {

namespace {

// The placement a run once wrote at 0.249999998600001 on the triangle, where
// the corner (0, 0) is 0.2500000095 from the nearest centre; every phase
// hands it back and claims it covers at radius 0.
TEST(WrittenRadius, RunFilesCarryTheCertifiedRadiusOfTheUndercountedPlacement) {
    const std::vector<Point> placement =
        read_placement_file(POLYCOVER_FIXTURE_DIR "/placements/TriangleCornerCutOffByCloseCellVertices.txt").centres;
    const Region region = search_test::bundled_region("Triangle", true);
    search_test::OneCycleRun run("Triangle", 5);
    SearchContext search(region, run.seeds, run.reporter);
    const SchedulePhases phases{
        [&](int) { return RadiusEstimate{placement, 0.0}; },
        [&](int) { return placement; },
        [](std::vector<Point> p) {
            return Covering{std::move(p), 0.0};
        },
        [](const std::vector<Point>& p, double) -> std::optional<Covering> {
            return Covering{p, 0.0};
        },
        [](Covering c) { return c; },
    };
    const Covering result = run_schedule(run.context, search, 5, phases);

    const PlacementFile written =
        read_placement_file(final_run_file_path(run.files.run_file_path(5, 0), result.radius));
    EXPECT_EQ(written.claimed_radius, result.radius);
    EXPECT_GE(written.claimed_radius, 0.2500000095);
    EXPECT_LT(written.claimed_radius, 0.2500000095 + 1e-14);
    CoveringCertifier certifier(region);
    EXPECT_LE(certifier.certify(written.centres).radius, written.claimed_radius);
}

}  // namespace

}  // namespace polycover
