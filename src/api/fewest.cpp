#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "api/region_rings.h"
#include "api/prepared_region.h"
#include "polycover/polycover.h"
#include "search/covering_lattice.h"

namespace polycover {

namespace {

using Clock = std::chrono::steady_clock;

// Lattice angles and shifts tried for the upper end: the count moves by a
// few cells between them.
constexpr int kLatticeAngles = 12;
constexpr int kLatticeShifts = 3;
// Past the lattice's count the upper end grows by this share (at least one)
// while its start does not reach the radius, this many times.
constexpr double kUpperGrowth = 0.25;
constexpr int kUpperRetries = 4;
// More circles than any siting plan has: a radius the area bound alone puts
// beyond this is refused rather than searched.
constexpr long long kMostCircles = 1000000;

struct CountBounds {
    long long lower;  // n below it cannot cover the area
    long long upper;  // a covering lattice of this many cells reaches the radius
};

// The counts of all circles, fixed ones too: the hexagon bound of the
// region's area, and the fewest cells of the covering lattices tried.
CountBounds count_bounds(const Region& plane, double radius) {
    const double hexagon = 1.5 * std::sqrt(3.0) * radius * radius;
    CountBounds bounds{std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()};
    for (int a = 0; a < kLatticeAngles; ++a) {
        const CoveringLatticeCounter counter(plane, std::numbers::pi / 3 * a / kLatticeAngles);
        if (a == 0) bounds.lower = std::max(1LL, static_cast<long long>(std::ceil(counter.area() / hexagon - 1e-9)));
        for (int i = 0; i < kLatticeShifts; ++i) {
            for (int j = 0; j < kLatticeShifts; ++j) {
                const Point offset(static_cast<double>(i) / kLatticeShifts, static_cast<double>(j) / kLatticeShifts);
                bounds.upper = std::min<long long>(bounds.upper, counter.count(offset, radius));
            }
        }
    }
    bounds.upper = std::max(bounds.upper, bounds.lower);
    return bounds;
}

// The starts of one search over n, each cover() with its share of the
// budget; remembers what each gave.
class CountSearch {
public:
    CountSearch(const RegionRings& region, double radius, const CoverOptions& options, const ProgressCallback& progress,
                const StopSource* stop)
        : region_(region),
          radius_(radius),
          options_(options),
          progress_(progress),
          stop_(stop),
          started_(Clock::now()) {}

    // Whether n new circles reached the radius; `starts_left` counts this
    // start and those expected after it, which share what is left of the
    // budget.
    bool reaches(int n, int starts_left) {
        CoverOptions options = options_;
        options.n = n;
        if (options_.total_time_seconds) {
            const double spent = std::chrono::duration<double>(Clock::now() - started_).count();
            const double left = *options_.total_time_seconds - spent;
            options.total_time_seconds = std::max(std::numeric_limits<double>::denorm_min(), left / starts_left);
        }
        message("fewest: trying " + std::to_string(n) + " circles");
        CoverResult result = cover(region_, options, progress_, stop_);
        const bool reached = !result.centres.empty() && result.radius <= radius_;
        tried_.trials.push_back({n, result.radius});
        if (reached && (!best_ || n < best_->first)) best_.emplace(n, std::move(result));
        if (!reached && (!failed_ || n > failed_->first)) failed_.emplace(n, result.radius);
        last_ = {n, std::move(result)};
        return reached;
    }

    bool tried(int n) const {
        return std::any_of(tried_.trials.begin(), tried_.trials.end(),
                           [n](const FewestResult::Trial& trial) { return trial.n == n; });
    }

    bool stopped() const { return stop_ != nullptr && stop_->stop_requested(); }
    bool budget_spent() const {
        return options_.total_time_seconds &&
               std::chrono::duration<double>(Clock::now() - started_).count() >= *options_.total_time_seconds;
    }

    FewestResult result() {
        FewestResult result = std::move(tried_);
        if (best_) {
            result.reached = true;
            result.n = best_->first;
            result.cover = std::move(best_->second);
            if (failed_ && failed_->first == result.n - 1) result.fewer_radius = failed_->second;
        } else if (last_) {
            result.n = last_->first;
            result.cover = std::move(last_->second);
        }
        return result;
    }

private:
    void message(const std::string& text) const {
        if (progress_) {
            Progress event;
            event.kind = Progress::Kind::Message;
            event.run = -1;
            event.text = text;
            progress_(event);
        }
    }

    const RegionRings& region_;
    double radius_;
    const CoverOptions& options_;
    const ProgressCallback& progress_;
    const StopSource* stop_;
    Clock::time_point started_;
    FewestResult tried_;
    std::optional<std::pair<int, CoverResult>> best_;
    std::optional<std::pair<int, double>> failed_;
    std::optional<std::pair<int, CoverResult>> last_;
};

int starts_for(long long low, long long high) {
    return static_cast<int>(std::ceil(std::log2(static_cast<double>(std::max(1LL, high - low + 1))))) + 2;
}

}  // namespace

FewestResult fewest(const RegionRings& rings, double radius, const CoverOptions& options,
                    const ProgressCallback& progress, const StopSource* stop) {
    if (!std::isfinite(radius) || !(radius > 0)) {
        throw std::invalid_argument("radius: must be a finite number above 0, got " + std::to_string(radius));
    }
    CoverOptions checked = options;
    checked.n = 1;
    validate(checked);
    const PreparedRegion region =
        prepared_region(rings, options.constrained, options.geographic, options.region_source);
    const CountBounds all = count_bounds(region.plane(), radius);
    if (all.lower > kMostCircles) {
        throw std::invalid_argument("radius: " + std::to_string(radius) + " needs at least " +
                                    std::to_string(all.lower) + " circles by the region's area alone, more than " +
                                    std::to_string(kMostCircles));
    }
    const long long fixed = static_cast<long long>(options.fixed_sites.size());
    // With fixed sites, no new circle may do: the search starts at 0.
    const long long least = fixed > 0 ? 0 : 1;
    const long long most = std::numeric_limits<int>::max();
    long long low = std::clamp(all.lower - fixed, least, most);
    long long high = std::clamp(all.upper - fixed, low, most);

    CountSearch search(rings, radius, options, progress, stop);
    const auto halted = [&search] { return search.stopped() || search.budget_spent(); };
    // The upper end first: the lattice's count reaches the radius without
    // the constraint, and a start there tells what the constraint costs.
    bool upper_reached = search.reaches(static_cast<int>(high), starts_for(low, high));
    for (int retry = 0; !upper_reached && retry < kUpperRetries && !halted() && high < most; ++retry) {
        low = high + 1;
        high = std::min(most, high + std::max(1LL, static_cast<long long>(kUpperGrowth * static_cast<double>(high))));
        upper_reached = search.reaches(static_cast<int>(high), starts_for(low, high));
    }
    if (!upper_reached) return search.result();
    // Bisection between what fails (below low) and what reaches (high).
    long long failing = low - 1;
    long long reaching = high;
    while (reaching - failing > 1 && !halted()) {
        const long long middle = failing + (reaching - failing) / 2;
        (search.reaches(static_cast<int>(middle), starts_for(failing + 1, reaching)) ? reaching : failing) = middle;
    }
    // The evidence for one fewer, where the area bound alone stood for it.
    if (reaching - 1 >= least && !search.tried(static_cast<int>(reaching - 1)) && !halted()) {
        search.reaches(static_cast<int>(reaching - 1), 1);
    }
    return search.result();
}

FewestResult fewest(const LoadedRings& region, double radius, CoverOptions options, const ProgressCallback& progress,
                    const StopSource* stop) {
    return fewest(region.rings, radius, with_region_facts(region, std::move(options)), progress, stop);
}

}  // namespace polycover
