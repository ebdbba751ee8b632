/*
 * Searches for a placement of centres that covers at a given radius by repeatedly disturbing the
 * best one found and optimizing it again. basin_hopping is the loop, and a HoppingScheme supplies
 * its optimizer and the size and kind of its disturbances. two_phase_hopping runs such a search at
 * a lowered radius first, then at the full radius from where the first stopped. Random draws come
 * from generators seeded in turn from the context's seed sequence, so the order of calls affects
 * the results.
 */
#include "search/basin_hopping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "problem/random.h"
#include "search/local_optimization.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {

// With 100 centres this share gives 5 candidates, and kExtraCandidates raises it to 8, so small
// placements still have a choice.
constexpr double kVertexMoveShare = 0.05;
constexpr int kExtraCandidates = 3;
constexpr double kSameVertex = 1e-10;
constexpr double kMainFactor = 0.999;
constexpr double kReductionFactor = 0.99;

// A failed penalty evaluation (NaN) must never count as an improvement.
double comparable(double fx) { return std::isnan(fx) ? std::numeric_limits<double>::infinity() : fx; }

HoppingScheme main_scheme() { return {local_optimization, 0.5, 1.0, 0.3}; }

// The zero probability rules out vertex moves, and the smaller steps keep each trial nearer to the
// placement being reduced.
HoppingScheme reduction_scheme() { return {local_optimization_for_reduction, 0.05, 0.35, 0.0}; }

// Positions of the `count` smallest values, first of equal ones first, in
// increasing order of value.
std::vector<std::size_t> smallest_positions(std::vector<double> values, std::size_t count) {
    // Sorts positions rather than values, so the result can index the caller's own lists. Values
    // {3, 1, 2} with count 2 give {1, 2}; a count above the size returns every position.
    std::vector<std::size_t> index(values.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    index.resize(std::min(count, index.size()));
    return index;
}

}  // namespace

PenalizedCentres basin_hopping(SearchContext& context, std::vector<Point> points, double r, int max_rounds,
                               const HoppingScheme& scheme) {
    MinStdRandom rng(context.seeds.next());
    // This optimization runs even when a stop is already requested, so there is a placement and
    // penalty to return.
    PenalizedCentres best = scheme.optimize(context, points, r);
    best.penalty = comparable(best.penalty);
    if (best.penalty < kCovered) return best;

    int round = 0;
    while (round < max_rounds && !context.stop_requested()) {
        // The first test short-circuits: a scheme without vertex moves takes no draw here, which
        // leaves its sequence of displacement draws undisturbed.
        if (scheme.vertex_move_probability > 0.0 && rng.uniform(0.0, 1.0) < scheme.vertex_move_probability) {
            points = move_point_to_vertex(context, best.centres, r, kVertexMoveShare);
        } else {
            const double alpha = rng.uniform(scheme.displacement_low, scheme.displacement_high);
            // Both kinds of move start from best.centres, so a rejected trial leaves no trace in
            // the next round.
            points = perturb(context.seeds, best.centres, r, alpha, context.sites.fixed_count());
        }
        PenalizedCentres trial = scheme.optimize(context, points, r);
        trial.penalty = comparable(trial.penalty);
        if (trial.penalty < kCovered) return trial;
        // An equal penalty counts as a failure. So does NaN, which comparable has turned into
        // infinity.
        if (trial.penalty < best.penalty) {
            best = std::move(trial);
            // The limit is on failures in a row: with max_rounds 10, a gain after nine failures
            // allows ten more.
            round = 0;
        } else {
            ++round;
        }
    }
    return best;
}

std::optional<Covering> two_phase_hopping(SearchContext& context, const std::vector<Point>& points, double r,
                                          int max_rounds, int second_rounds, double factor,
                                          const HoppingSearch& search) {
    const double lowered = factor * r;
    PenalizedCentres first = search(context, points, lowered, max_rounds);
    if (first.penalty < kCovered) return Covering{std::move(first.centres), lowered};
    // Starts from the first search's best placement even though it failed there, since the larger
    // radius is easier to cover. For r = 2 and factor 0.999 the searches run at 1.998 and then 2.
    PenalizedCentres second = search(context, first.centres, r, second_rounds);
    if (second.penalty < kCovered) return Covering{std::move(second.centres), r};
    return std::nullopt;
}

PenalizedCentres main_basin_hopping(SearchContext& context, const std::vector<Point>& points, double r,
                                    int max_rounds) {
    return basin_hopping(context, points, r, max_rounds, main_scheme());
}

PenalizedCentres reduction_basin_hopping(SearchContext& context, const std::vector<Point>& points, double r,
                                         int max_rounds) {
    return basin_hopping(context, points, r, max_rounds, reduction_scheme());
}

std::optional<Covering> hop_below(SearchContext& context, const std::vector<Point>& points, double r, int max_rounds) {
    return two_phase_hopping(context, points, r, max_rounds, max_rounds, kMainFactor, main_basin_hopping);
}

std::optional<Covering> hop_below_for_reduction(SearchContext& context, const std::vector<Point>& points, double r,
                                                int max_rounds, int second_rounds) {
    return two_phase_hopping(context, points, r, max_rounds, second_rounds, kReductionFactor,
                             reduction_basin_hopping);
}

std::vector<Point> perturb(SeedSequence& seeds, const std::vector<Point>& points, double radius, double perturb_index,
                           std::size_t fixed) {
    MinStdRandom rng(seeds.next());
    // The fixed centres are copied unmoved to the front, keeping their positions in the list; min
    // guards against a `fixed` larger than the list.
    std::vector<Point> moved(points.begin(),
                             points.begin() + static_cast<std::ptrdiff_t>(std::min(fixed, points.size())));
    moved.reserve(points.size());
    for (std::size_t i = moved.size(); i < points.size(); ++i) {
        const Point& p = points[i];
        const double u = rng.uniform(0.0, 1.0);
        // Here r is a fraction of the longest step, not the covering radius: radius 2,
        // perturb_index 0.5 and r = 0.6 move the centre by 0.6. Drawing the distance uniformly
        // favours places near the old centre over an even spread across the disc.
        const double r = rng.uniform(0.0, 1.0);
        const double theta = kTwoPi * u;
        const double rad = perturb_index * r * radius;
        moved.emplace_back(p.x + std::cos(theta) * rad, p.y + std::sin(theta) * rad);
    }
    return moved;
}

std::vector<Point> move_point_to_vertex(SearchContext& context, std::vector<Point> points, double r, double alpha) {
    // The product is truncated: 50 centres at alpha 0.05 give 2, plus 3 makes 5.
    const std::size_t candidates = static_cast<std::size_t>(static_cast<int>(points.size() * alpha)) + kExtraCandidates;
    const std::vector<std::vector<Point>> voronoi = clipped_cells(context, points);

    std::vector<double> point_loss(points.size(), 0.0);
    std::vector<Point> vertices;
    std::vector<double> vertex_loss;
    for (std::size_t i = 0; i < points.size() && i < voronoi.size(); ++i) {
        for (const Point& v : voronoi[i]) {
            const double e = points[i].distance(v) - r;
            // Neighbouring cells share vertices, so one already listed is skipped; otherwise it
            // could fill several candidate slots and be picked more often.
            if (e > 0 && std::none_of(vertices.begin(), vertices.end(),
                                      [&](const Point& w) { return w.distance(v) <= kSameVertex; })) {
                vertices.push_back(v);
                vertex_loss.push_back(e);
            }
            // Vertices within r add negative amounts, so the lowest sum marks the centre with the
            // most slack. Shared vertices count for each centre they belong to.
            point_loss[i] += e;
        }
    }
    // With every vertex within r there is no target, and the draw below would have an empty range.
    if (vertices.empty()) return points;

    std::vector<double> negated_vertex_loss;
    // Negated so that smallest_positions puts the vertices farthest beyond r first.
    for (double e : vertex_loss) negated_vertex_loss.push_back(-e);
    // Only a new centre may jump: the fixed ones lead the list.
    const std::size_t fixed = std::min(context.sites.fixed_count(), points.size());
    if (fixed == points.size()) return points;
    std::vector<std::size_t> good_points = smallest_positions(
        std::vector<double>(point_loss.begin() + static_cast<std::ptrdiff_t>(fixed), point_loss.end()), candidates);
    // The positions were relative to the slice after the fixed centres; with 4 fixed, position 0
    // becomes centre 4.
    for (std::size_t& i : good_points) i += fixed;
    const std::vector<std::size_t> bad_vertices = smallest_positions(negated_vertex_loss, candidates);

    MinStdRandom rng(context.seeds.next());
    // The upper bound is the last valid index. Drawing among the candidates instead of taking the
    // extreme pair lets repeated calls on the same placement try different jumps.
    const auto a = rng.uniform_int(0, static_cast<long long>(good_points.size()) - 1);
    const auto b = rng.uniform_int(0, static_cast<long long>(bad_vertices.size()) - 1);
    points[good_points[a]] = vertices[bad_vertices[b]];
    return points;
}

}  // namespace polycover
