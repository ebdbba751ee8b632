#include "search/algorithm.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include "problem/clock.h"
#include "problem/region.h"
#include "problem/results.h"
#include "problem/state.h"
#include "search/basin_hopping.h"
#include "search/coverage.h"
#include "search/initial_solution.h"
#include "search/radius_reduction.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {

constexpr int kLatticeTrials = 10;
constexpr int kHoppingRounds = 10;
constexpr double kWorthPolishing = 0.9999;

// The run's best covering, always in agreement with R and the run file.
class RunBest {
public:
    RunBest(int n, int run) : mN(n), mRun(run), mPath(run_file_path(n, run)) {}

    const std::vector<Point>& points() const { return mPoints; }
    double radius() const { return mRadius; }
    const std::string& path() const { return mPath; }

    // Takes `candidate` (centres just outside the region moved onto it under
    // CONSTRAINT) when it places n centres that cover at a radius below the
    // best. R is left at the best radius either way.
    bool take(const std::vector<Point>& candidate) {
        bool better = false;
        if (candidate.size() == static_cast<std::size_t>(mN)) {
            std::vector<Point> legal = constrain_to_region(candidate);
            const double radius = covering_radius(legal);
            better = radius < mRadius;
            if (better) {
                mPoints = std::move(legal);
                mRadius = radius;
            }
        }
        R = mRadius;
        return better;
    }

    void save() const { write(mPoints, mRadius, mPath); }

    // take, and log and write the new best when there is one.
    bool improve(const std::vector<Point>& candidate) {
        if (!take(candidate)) return false;
        log(mN, mRun, mRadius, print_time());
        save();
        return true;
    }

private:
    int mN;
    int mRun;
    std::string mPath;
    std::vector<Point> mPoints;
    double mRadius = std::numeric_limits<double>::infinity();
};

bool cycles_left(long long cycles) {
    return !time_out() && !(MAX_CYCLES && cycles >= *MAX_CYCLES);
}

void search_cycle(int n, RunBest& best, const SchedulePhases& phases) {
    std::cout << "find R: " << R << " --------------------------------------------------" << std::endl;
    const std::vector<Point> random_points = phases.polish(phases.random_start(n)).first;
    const auto [hopped, covered] = phases.hop(random_points);
    if (covered == 0 || hopped.size() != static_cast<std::size_t>(n)) {
        R = best.radius();
        return;
    }
    // A covering found at the unreduced radius measures within rounding of
    // the best and may not beat it, but it is a new basin: the radius
    // reduction starts from it all the same, at the radius it really covers.
    std::vector<Point> start = best.improve(hopped) ? best.points() : constrain_to_region(hopped);
    R = covering_radius(start);
    if (!std::isfinite(R)) {
        R = best.radius();
        return;
    }
    const double R_old = R;
    std::vector<Point> reduced = phases.reduce(std::move(start));
    if (R < R_old) {
        // A gain of 0.01 % or less is adopted as it is; a larger one gets
        // one more local search first.
        if (kWorthPolishing * R_old > R) reduced = phases.polish(std::move(reduced)).first;
        best.improve(reduced);
    }
    R = best.radius();
}

}  // namespace

std::vector<Point> run_schedule(int n, int run, const SchedulePhases& phases) {
    if (n < 1) return {};
    RunBest best(n, run);
    if (n == 1 || !best.take(phases.initial(n).first)) best.take(phases.polish(phases.random_start(n)).first);
    std::cout << "Raw R: " << R << std::endl;
    best.save();

    for (long long cycles = 0; n > 1 && cycles_left(cycles); ++cycles) search_cycle(n, best, phases);
    rename(best.path(), R);
    return best.points();
}

std::vector<Point> ALGORITHM(int n, int run) {
    const SchedulePhases phases{
        [](int count) { return initial_solution(count, kLatticeTrials); },
        generate_points,
        local_search,
        [](const std::vector<Point>& points) { return TPMBH(points, kHoppingRounds); },
        OERA,
    };
    return run_schedule(n, run, phases);
}

}  // namespace polycover
