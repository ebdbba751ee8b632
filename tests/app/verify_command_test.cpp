#include "app/verify_command.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include "app/program.h"
#include "scripted_cover.h"
#include "support/captured_output.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

class Verify : public ::testing::Test {
protected:
    Verify() {
        write_file(dir / "Square.txt", "C 4 0 0 1 0 1 1 0 1\n");
        write_file(dir / "Triangle.txt", "C 3  0 0  1 0  0.5 0.86602540378443864676\n");
    }

    // Overwrites placement.txt, `output` and `errors` on each call, so expectations on the texts
    // must come before the next call in the same test.
    int verify(const std::string& region, const std::string& placement, std::vector<std::string> flags = {}) {
        write_file(dir / "placement.txt", placement);
        std::vector<std::string> args{dir / region, dir / "placement.txt"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::ostringstream out, err;
        const int status = run_verify(args, out, err);
        output = out.str();
        errors = err.str();
        return status;
    }

    TempDir dir;
    std::string output, errors;
};

// Each centre is sqrt(0.25² + 0.25²) = 0.35355... from its own corner of the square and from the
// middle (0.5, 0.5).
constexpr const char* kQuarterCentres = "0.25 0.25\n0.75 0.25\n0.25 0.75\n0.75 0.75\n";

TEST_F(Verify, AcceptsTheExactCoveringAtItsRoundedUpRadius) {
    EXPECT_EQ(verify("Square.txt", std::string("4   0.353553390593274\n") + kQuarterCentres), kVerifyCovers);
    EXPECT_THAT(output, HasSubstr("true radius: 0.35355339059327"));
    EXPECT_THAT(output, HasSubstr("claimed radius: 0.353553390593274"));
    // The line breaks on both sides demand a line of its own, which "does not cover" would not
    // satisfy.
    EXPECT_THAT(output, HasSubstr("\ncovers\n"));
    EXPECT_EQ(verify("Square.txt", std::string("Time: 2\nR: 0.36\n") + kQuarterCentres), kVerifyCovers);
}

TEST_F(Verify, RefusesAClaimBelowTheTruthBeyondTheTolerance) {
    // sqrt(2)/4 = 0.35355339059327376: 15 digits rounded down fall 2.2e-15
    // relative short, inside the tolerance; 11 digits fall 7.8e-12 short.
    EXPECT_EQ(verify("Square.txt", std::string("4   0.353553390593273\n") + kQuarterCentres), kVerifyCovers);
    EXPECT_EQ(verify("Square.txt", std::string("4   0.35355339059\n") + kQuarterCentres), kVerifyFails);
    EXPECT_THAT(output, HasSubstr("does not cover"));
}

// A placement a run once wrote, claiming less than the proved optimum 0.25.
TEST_F(Verify, ReportsTheUndercountOnTheTriangleAtItsTrueRadius) {
    const char* placement =
        "5   0.249999998600001\n"
        "0.2500000095 4.485e-08\n"
        "0.375000018058179 0.216506410725854\n"
        "0.749999946355425 0.432966580308221\n"
        "0.375024713493187 0.649504819376045\n"
        "0.750000003 3.365e-08\n";
    EXPECT_EQ(verify("Triangle.txt", placement), kVerifyFails);
    EXPECT_THAT(output, HasSubstr("true radius: 0.2500000095"));
    // The centre nearest to (0, 0) is the first, about 0.2500000095 away, which is 1.1e-8 more
    // than the claim.
    EXPECT_THAT(output, HasSubstr("witness: 0 0\n"));
    EXPECT_THAT(output, HasSubstr("does not cover"));
}

TEST_F(Verify, UnderTheConstraintListsTheCentresOutside) {
    // The centre (0.5, 0.5) covers the square alone, at 0.7071 < 0.8, so (1.25, 0.5) can fail the
    // placement just through the flag. It is listed as 2, counting from one.
    const char* placement = "2 0.8\n0.5 0.5\n1.25 0.5\n";
    EXPECT_EQ(verify("Square.txt", placement), kVerifyCovers);
    EXPECT_EQ(verify("Square.txt", placement, {"--constraint"}), kVerifyFails);
    EXPECT_THAT(output, HasSubstr("centres outside the region: 1\n  2: 1.25 0.5\n"));
}

TEST_F(Verify, UsageErrorsAndUnreadableFilesExitWithStatusTwo) {
    EXPECT_EQ(verify("Square.txt", "1 0.5\n0.5 nan\n"), kVerifyUsage);
    EXPECT_THAT(errors, HasSubstr("not a finite number"));
    EXPECT_EQ(verify("Square.txt", ""), kVerifyUsage);
    EXPECT_THAT(errors, HasSubstr("empty"));
    // The placement is well formed here, so the refusal comes from the region file.
    EXPECT_EQ(verify("Missing.txt", "1 0.5\n0.5 0.5\n"), kVerifyUsage);
    EXPECT_EQ(verify("Square.txt", "1 0.8\n0.5 0.5\n", {"--constrain"}), kVerifyUsage);
    EXPECT_THAT(errors, HasSubstr("usage: polycover verify"));
    // The helper passes two paths at least, so a call with the placement path left out goes to
    // run_verify directly.
    std::ostringstream out, err;
    EXPECT_EQ(run_verify({dir / "Square.txt"}, out, err), kVerifyUsage);
}

// Each centre covers its quarter of the square, its Voronoi cell, so the
// covered area is four times that of a circle cut by the four sides of its
// quarter: the circle less four segments, which do not overlap for a radius
// between the quarter's half side and half diagonal.
double quarter_share(double r) {
    const double a = 0.25;
    const double segment = r * r * std::acos(a / r) - a * std::sqrt(r * r - a * a);
    return 4 * (M_PI * r * r - 4 * segment);
}

double number_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + label.size()));
}

double ring_area(const nlohmann::json& ring) {
    double twice = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        twice += ring[i][0].get<double>() * ring[i + 1][1].get<double>() -
                 ring[i + 1][0].get<double>() * ring[i][1].get<double>();
    }
    return std::fabs(twice) / 2;
}

TEST_F(Verify, AtAGivenRadiusReportsTheCoveredShareAndWritesTheGaps) {
    const std::string placement = std::string("4   0.353553390593274\n") + kQuarterCentres;
    const std::string gaps = dir / "gaps.geojson";
    EXPECT_EQ(verify("Square.txt", placement, {"--radius", "0.3", "--uncovered", gaps}), kVerifyFails);
    const double truth = quarter_share(0.3);
    std::smatch bracket;
    ASSERT_TRUE(std::regex_search(output, bracket, std::regex("covered share: (\\S+) \\(the midpoint of (\\S+) to (\\S+),")));
    const double share = std::stod(bracket[1]);
    const double low = std::stod(bracket[2]);
    const double high = std::stod(bracket[3]);
    EXPECT_NEAR(share, truth, 1e-9 * truth);
    EXPECT_LE(low, truth);
    EXPECT_GE(high, truth);
    EXPECT_LE(high - low, 1e-9 * high);
    EXPECT_THAT(output, HasSubstr("claimed radius: 0.29999999999999999\n"));
    EXPECT_NEAR(number_after(output, "largest uncovered distance: "), std::sqrt(2.0) / 4 - 0.3, 1e-12);
    EXPECT_THAT(output, HasSubstr("uncovered pieces: 9\n"));
    // The four corners, the four side middles and the centre, whose areas
    // add up to what is not covered, less the slivers the circumscribed
    // polygons take.
    const nlohmann::json pieces = nlohmann::json::parse(test_support::read_file(gaps));
    ASSERT_EQ(pieces["features"].size(), 9u);
    double uncovered = 0;
    for (const nlohmann::json& piece : pieces["features"]) {
        EXPECT_EQ(piece["properties"]["role"], "uncovered");
        EXPECT_EQ(piece["geometry"]["type"], "Polygon");
        uncovered += ring_area(piece["geometry"]["coordinates"][0]);
    }
    EXPECT_NEAR(uncovered, 1 - truth, 1e-8);

    EXPECT_EQ(verify("Square.txt", placement, {"--radius=0.36"}), kVerifyCovers);
    EXPECT_THAT(output, HasSubstr("covered share: 1 ("));
    EXPECT_THAT(output, HasSubstr("uncovered pieces: 0\nlargest uncovered distance: 0\ncovers\n"));
    for (const char* bad : {"-1", "abc", "0.3x", "inf"}) {
        EXPECT_EQ(verify("Square.txt", placement, {"--radius", bad}), kVerifyUsage) << bad;
    }
    EXPECT_EQ(verify("Square.txt", placement, {"--radius"}), kVerifyUsage);
    EXPECT_EQ(verify("Square.txt", placement, {"--uncovered", dir / "Square.txt/gaps.geojson"}),
              kVerifyUsage);
    EXPECT_THAT(errors, HasSubstr("polycover verify: cannot create directory"));
}

TEST_F(Verify, ChecksTheCentresAgainstTheSitingZones) {
    write_file(dir / "lake.wkt", "POLYGON((0.1 0.1, 0.4 0.1, 0.4 0.4, 0.1 0.4, 0.1 0.1))");
    write_file(dir / "east.wkt", "POLYGON((0.5 -1, 2 -1, 2 2, 0.5 2, 0.5 -1))");
    const std::string placement = std::string("4   0.353553390593274\n") + kQuarterCentres;
    EXPECT_EQ(verify("Square.txt", placement, {"--sites-outside", dir / "lake.wkt"}), kVerifyFails);
    EXPECT_THAT(output, HasSubstr("centres outside the siting area: 1\n  1: 0.25 0.25\n"));
    EXPECT_EQ(verify("Square.txt", placement, {"--sites-in", dir / "east.wkt", "--constraint"}), kVerifyFails);
    EXPECT_THAT(output, HasSubstr("centres outside the siting area: 2\n"));
    EXPECT_EQ(verify("Square.txt", "2 1.2\n0.75 0.5\n1.5 0.5\n", {"--sites-in=" + dir / "east.wkt"}),
              kVerifyCovers);
    EXPECT_EQ(verify("Square.txt", placement, {"--sites-in", dir / "absent.wkt"}), kVerifyUsage);
    EXPECT_THAT(errors, HasSubstr("siting zone: "));
}

// Great-circle distance on the mean sphere: within a few tenths of a percent
// of the ellipsoid's, an oracle independent of the projection.
double haversine_metres(double lon1, double lat1, double lon2, double lat2) {
    const double rad = M_PI / 180.0;
    const double a = std::pow(std::sin((lat2 - lat1) * rad / 2), 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::pow(std::sin((lon2 - lon1) * rad / 2), 2);
    return 2 * 6371008.8 * std::asin(std::sqrt(a));
}

// A GeoJSON region is longitude/latitude unless --planar says otherwise: the
// radius is then in metres and the witness, a farthest corner, in degrees.
TEST_F(Verify, ReadsAGeoJsonRegionAsLongitudeLatitudeUnlessPlanar) {
    write_file(dir / "Box.geojson", R"({"type": "Polygon", "coordinates": [[[24.95, 60.15], [24.97, 60.15],
        [24.97, 60.16], [24.95, 60.16], [24.95, 60.15]]]})");
    const std::string one_centre = "1   1000\n24.96 60.155\n";
    ASSERT_EQ(verify("Box.geojson", one_centre), kVerifyCovers) << errors;
    const double metres = std::stod(output.substr(output.find("true radius: ") + 13));
    EXPECT_NEAR(metres, haversine_metres(24.96, 60.155, 24.95, 60.15), 0.005 * metres);
    std::istringstream witness(output.substr(output.find("witness: ") + 9));
    double lon = 0, lat = 0;
    witness >> lon >> lat;
    EXPECT_NEAR(std::min(std::abs(lon - 24.95), std::abs(lon - 24.97)), 0.0, 1e-9);
    EXPECT_NEAR(lat, 60.15, 1e-9);
    EXPECT_EQ(verify("Box.geojson", one_centre, {"--geographic"}), kVerifyCovers);
    ASSERT_EQ(verify("Box.geojson", one_centre, {"--planar"}), kVerifyCovers);
    EXPECT_THAT(output, HasSubstr("true radius: 0.01118033988"));
}

TEST_F(Verify, ChecksTheSpacingOfEveryPairButTwoFixedSites) {
    // The fixed sites stand 0.1 apart, which no spacing can be blamed on; the
    // new centre is 0.5 from the nearer.
    const std::string placement = "Time: 1\nR: 1\n0.2 0.2 fixed\n0.3 0.2 fixed\n0.8 0.2\n";
    EXPECT_EQ(verify("Square.txt", placement, {"--min-spacing", "0.5"}), kVerifyCovers);
    EXPECT_THAT(output, HasSubstr("least spacing: 0.5"));
    EXPECT_THAT(output, HasSubstr("spacing holds"));
    EXPECT_EQ(verify("Square.txt", placement, {"--min-spacing=0.6"}), kVerifyFails);
    EXPECT_THAT(output, HasSubstr("pairs too close: 1\n  2 3: 0.5"));
    EXPECT_THAT(output, HasSubstr("\ncovers\nspacing fails\n"));
    // Unmarked, the sites' own pair counts.
    EXPECT_EQ(verify("Square.txt", "Time: 1\nR: 1\n0.2 0.2\n0.3 0.2\n0.8 0.2\n", {"--min-spacing", "0.5"}),
              kVerifyFails);
    EXPECT_EQ(verify("Square.txt", placement, {"--min-spacing", "-1"}), kVerifyUsage);
}

TEST_F(Verify, IsTheProgramsVerifyCommand) {
    write_file(dir / "placement.txt", "1 0.5\n0.5 0.5\n");
    test_support::CapturedOutput out(std::cout), err(std::cerr);
    bool solved = false;
    const int status = run_program({"verify", dir / "Square.txt", dir / "placement.txt"},
                                   scripted_cover([&solved](const Region&, RunContext&, int) {
                                       solved = true;
                                       return Covering{{}, 0.0};
                                   }));
    // The corners are sqrt(0.5) = 0.7071 from the single centre, beyond the claimed 0.5.
    EXPECT_EQ(status, kVerifyFails);
    EXPECT_FALSE(solved);
    EXPECT_THAT(out.text(), HasSubstr("true radius: 0.7071067811865"));
}

}  // namespace

}  // namespace polycover
