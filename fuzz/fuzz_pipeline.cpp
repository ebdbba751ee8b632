// A decoded region and placement through the geometric pipeline: the
// diagram, the cell clipping, the penalty values and gradients in every
// mode, the covering radius and the local search. Properties checked beyond
// "no sanitizer report": no NaN from finite input where the result is
// defined, a gradient as finite as its value, and no covering radius below
// the exact one of an independent brute-force route.
//
// Placements are built to be awkward: coincident centres, centres on
// vertices and edges, a hair inside or outside the bounding box, collinear
// rows.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "penalty/coverage_penalty.h"
#include "penalty/decision_vector.h"
#include "problem/random.h"
#include "problem/region.h"
#include "problem/reporter.h"
#include "search/coverage.h"
#include "search/search_context.h"
#include "search/voronoi_iteration.h"
#include "support/coverage_oracle.h"

namespace {

using polycover::Point;
using polycover::Polygon;

// A star-shaped border around the origin (valid for any radii), or a
// rectangle whose aspect ratio may be extreme; optionally one square hole
// well inside.
struct DecodedRegion {
    Polygon border;
    std::vector<Polygon> holes;
    bool constrained;
};

DecodedRegion decode_region(FuzzedDataProvider& in) {
    DecodedRegion region;
    const double scale = std::ldexp(1.0, in.ConsumeIntegralInRange(-2, 2));
    if (in.ConsumeBool()) {
        const int corners = in.ConsumeIntegralInRange(3, 12);
        for (int k = 0; k < corners; ++k) {
            const double radius = 0.3 + 0.7 * in.ConsumeProbability<double>();
            const double angle = polycover::kTwoPi * k / corners;
            region.border.emplace_back(scale * radius * std::cos(angle), scale * radius * std::sin(angle));
        }
        if (in.ConsumeBool()) {
            // The half-width is 0.001 to 0.101 of scale, so the hole never collapses and its
            // corners stay within 0.143 of the origin. The border's edges come no closer than
            // 0.15, reached by a triangle with radii of 0.3, so the two never touch.
            const double h = scale * 0.1 * in.ConsumeProbability<double>() + scale * 1e-3;
            region.holes.push_back({{-h, -h}, {h, -h}, {h, h}, {-h, h}});
        }
    } else {
        // The height goes down to 2^-30 of the width, about 9e-10.
        const double height = std::ldexp(1.0, -in.ConsumeIntegralInRange(0, 30));
        region.border = {{0, 0}, {scale, 0}, {scale, scale * height}, {0, scale * height}};
    }
    region.constrained = in.ConsumeBool();
    return region;
}

std::vector<Point> decode_placement(FuzzedDataProvider& in, const polycover::Region& region) {
    const polycover::BoundingBox& box = region.box();
    const Polygon& border = region.border();
    const int n = in.ConsumeIntegralInRange(1, 12);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const double u = in.ConsumeProbability<double>();
        const double v = in.ConsumeProbability<double>();
        const Point inside(box.left + u * (box.right - box.left), box.bottom + v * (box.top - box.bottom));
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: points.push_back(inside); break;
        case 1:
            // A repeat needs an earlier point; with none, points.size() - 1 would wrap.
            points.push_back(points.empty() ? inside
                                            : points[in.ConsumeIntegralInRange<std::size_t>(0, points.size() - 1)]);
            break;
        case 2: points.push_back(border[in.ConsumeIntegralInRange<std::size_t>(0, border.size() - 1)]); break;
        case 3: {
            const std::size_t k = in.ConsumeIntegralInRange<std::size_t>(0, border.size() - 1);
            points.push_back(border[k] + u * (border[(k + 1) % border.size()] - border[k]));
            break;
        }
        // Within 5e-8 of the box's bottom side, above or below: v = 0 lands 5e-8 under it. The
        // offset does not scale with the box, so in a very thin one it can pass the top too.
        case 4: points.emplace_back(box.left + u * (box.right - box.left), box.bottom + (v - 0.5) * 1e-7); break;
        // Keeps the previous point's height, so consecutive draws of this case form a horizontal
        // row.
        default: points.emplace_back(inside.x, points.empty() ? inside.y : points.back().y); break;
        }
    }
    return points;
}

void check_penalty(polycover::CoveragePenalty& penalty, const std::vector<Point>& points, double r, bool cells_exist) {
    using polycover::CellClipping;
    using polycover::GradientKind;
    penalty.prepare_local_pieces(points, 2.55 * r);
    const polycover::PenaltyMode modes[] = {
        polycover::fixed_radius_mode(r, CellClipping::whole_region),
        polycover::fixed_radius_mode(r, CellClipping::local_pieces),
        polycover::fixed_radius_mode(r, CellClipping::local_pieces, GradientKind::vertex_motion),
        polycover::radius_variable_mode(100, CellClipping::whole_region),
        polycover::radius_variable_mode(100, CellClipping::local_pieces),
    };
    for (const polycover::PenaltyMode& mode : modes) {
        penalty.set_mode(mode);
        // A last_entry mode carries the radius in the vector, so x, and the gradient sized from
        // it, depend on the mode.
        const std::vector<double> x = mode.radius == polycover::RadiusMode::last_entry
                                          ? polycover::to_decision_vector(points, r)
                                          : polycover::to_decision_vector(points);
        const long n = static_cast<long>(x.size());
        std::vector<double> g(x.size());
        const double value = penalty.evaluate(x.data(), n, {true, g.data()});
        if (std::isinf(value)) std::abort();
        // An infinite value fails in every case, a NaN only when the caller says cells exist. A
        // NaN let through here also skips the gradient check.
        if (cells_exist && std::isnan(value)) std::abort();
        if (std::isfinite(value)) {
            for (double entry : g) {
                if (std::isnan(entry)) std::abort();
            }
        }
    }
}

}  // namespace

// Runs one decoded case through the covering radius, the penalty and the local search; a broken
// property ends in abort, which the fuzzer reports as a crash. The radius comes first because the
// penalty's probe derives from it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const DecodedRegion decoded = decode_region(in);
    const polycover::Region region(decoded.border, decoded.holes, decoded.constrained);
    const std::vector<Point> points = decode_placement(in, region);
    polycover::SeedSequence seeds(in.ConsumeIntegral<std::uint64_t>());
    polycover::SilentReporter reporter;
    polycover::SearchContext context(region, seeds, reporter);

    const double radius = polycover::covering_radius(context, points);
    if (std::isnan(radius) || radius < 0) std::abort();
    if (std::isfinite(radius)) {
        const auto truth =
            polycover::test_support::brute_force_covering_radius(region.border(), region.holes(), points);
        const double extent = std::max(region.box().right - region.box().left, region.box().top - region.box().bottom);
        // One-sided: a radius above the exact one passes. The slack follows the box's longer side,
        // so a thin rectangle does not shrink it: width 4 allows 4e-9.
        if (radius < truth.radius - 1e-9 * extent) {
            std::fprintf(stderr, "covering radius %.17g below the exact %.17g\n", radius, truth.radius);
            std::abort();
        }
    }
    // Just under the covering radius, so the circles leave some of the region uncovered; a zero or
    // infinite radius falls back to 0.5.
    const double probe = std::isfinite(radius) && radius > 0 ? 0.9 * radius : 0.5;
    // A single point or an infinite radius lets the penalty be NaN.
    check_penalty(context.penalty, points, probe, std::isfinite(radius) && points.size() > 1);

    // Starts from the original points, in a context whose penalty is still in the last mode
    // check_penalty set. An infinite result is accepted.
    const polycover::Covering searched = polycover::local_search(context, points);
    if (std::isnan(searched.radius)) std::abort();
    return 0;
}
