#include "search/run_schedule.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "certify/written_radius.h"
#include "geometry/close_pairs.h"
#include "output/line_pacer.h"
#include "search/basin_hopping.h"
#include "search/coverage.h"
#include "search/fixed_sites.h"
#include "search/initial_solution.h"
#include "search/radius_minimization.h"
#include "search/radius_reduction.h"
#include "search/refinement.h"
#include "search/spacing.h"
#include "search/voronoi_iteration.h"

namespace polycover {

namespace {

constexpr int kLatticeTrials = 10;
constexpr int kFixedRadiusHoppingRounds = 10;
constexpr double kWorthPolishing = 0.9999;
// Relaxation rounds go on while each lowers the radius by more than this.
constexpr double kRelaxationGain = 1e-6;

// The run's best covering, always in agreement with the run file. The search
// compares its own radii; the files, the log and the run's result carry the
// written, certified one.
class RunBest {
public:
    RunBest(RunContext& run, SearchContext& search, int n)
        : run_context_(run),
          search_(search),
          n_(n),
          centres_(static_cast<std::size_t>(n) + search.sites.fixed_count()),
          path_(run.files != nullptr ? run.files->run_file_path(n, run.run) : std::string()),
          written_radius_(search.region, run.frame, search.reporter) {}

    const std::vector<Point>& points() const { return points_; }
    double radius() const { return radius_; }
    double written_radius() const { return written_; }
    const std::string& path() const { return path_; }

    // Takes `candidate` (centres just outside the region moved onto it under
    // the constraint, by the solver's test and then by the certificate's)
    // when it places the fixed sites and n new centres that cover at a radius
    // below the best.
    bool take(const std::vector<Point>& candidate) {
        if (candidate.size() != centres_) return false;
        std::vector<Point> legal = constrain_to_region(search_.region, candidate);
        if (const double spacing = search_.sites.min_spacing; spacing > 0) {
            std::optional<std::vector<Point>> spaced =
                spaced_placement(search_.region, std::move(legal), search_.sites.fixed_count(), spacing);
            if (!spaced) return false;
            legal = std::move(*spaced);
        }
        double radius = covering_radius(search_, legal);
        // Where the solver's cells cannot tell (a region thinner than the
        // clipping grid), the independent certificate still can.
        if (!std::isfinite(radius)) radius = written_radius_.of(legal, radius);
        // A region with area needs a positive radius: anything else is a
        // failed measurement, never a best.
        if (!(radius < radius_) || !(radius > 0)) return false;
        points_ = written_radius_.inside(std::move(legal));
        pin_fixed_sites(search_, points_);
        radius_ = radius;
        written_ = written_radius_.of(points_, radius_);
        return true;
    }

    // Writes the best to the run file, if the run has one, with its time
    // reported unless `quiet`; on failure the file keeps the last placement
    // written, and the radius it holds stays known.
    void save(bool quiet = false) {
        const double seconds = quiet ? run_context_.elapsed_seconds() : run_context_.report_time();
        const ResultFiles* files = run_context_.files;
        if (files == nullptr || files->write_run_file(points_, written_, seconds, path_)) saved_ = written_;
    }

    // Gives the run file its final name, after the radius it really holds,
    // once more trying to write a best the file does not hold yet. A run that
    // never wrote its file, or has none, renames nothing.
    std::string close() {
        if (!saved_ || *saved_ != written_) save();
        const ResultFiles* files = run_context_.files;
        return saved_ && files != nullptr ? files->rename_run_file(path_, *saved_) : std::string();
    }

    // take, and log and write the new best when there is one.
    bool improve(const std::vector<Point>& candidate) {
        if (!take(candidate)) return false;
        record();
        return true;
    }

    // The best driven to its local optimum, taken (and logged and written)
    // when its written radius is smaller. True when it was.
    bool refine(const SchedulePhases& phases) {
        if (!phases.refine) return false;
        const std::optional<Covering> refined = phases.refine(points_);
        if (!refined) return false;
        std::vector<Point> centres = written_radius_.inside(refined->centres);
        pin_fixed_sites(search_, centres);
        // The refinement knows nothing of the spacing.
        const double accepted = search_.sites.min_spacing * (1 + kSpacingMargin);
        if (!close_pairs(centres, search_.sites.fixed_count(), accepted).empty()) return false;
        const double written = written_radius_.of(centres, refined->radius);
        if (!(written < written_)) return false;
        points_ = std::move(centres);
        radius_ = refined->radius;
        written_ = written;
        record();
        return true;
    }

private:
    // The times of an improvement go to the console at most once a second;
    // the log and the run file get every one.
    void record() {
        const bool quiet = !improvement_lines_.due();
        const double seconds = quiet ? run_context_.elapsed_seconds() : run_context_.report_time();
        if (run_context_.files != nullptr) run_context_.files->log(n_, run_context_.run, written_, seconds);
        run_context_.reporter.improvement(run_context_.run, written_, seconds);
        ++run_context_.progress.improvements;
        save(quiet);
    }

    RunContext& run_context_;
    SearchContext& search_;
    int n_;
    std::size_t centres_;
    std::string path_;
    WrittenRadius written_radius_;
    std::vector<Point> points_;
    double radius_ = std::numeric_limits<double>::infinity();
    double written_ = std::numeric_limits<double>::infinity();
    std::optional<double> saved_;
    LinePacer improvement_lines_;
};

bool cycles_left(const RunContext& run, long long cycles) {
    return !run.time_out() && !(run.max_cycles && cycles >= *run.max_cycles) && !run.stop_requested();
}

void report_radius(Reporter& reporter, SearchEvent::Kind kind, double radius) {
    reporter.report({kind, radius, 0.0, {}});
}

// One cycle hopping to a covering at up to `slack` times the best: true when
// it improved the best.
bool search_cycle(SearchContext& search, int n, RunBest& best, const SchedulePhases& phases, double slack) {
    if (search.cycle_lines.due()) {
        report_radius(search.reporter, SearchEvent::Kind::CycleStarted, best.radius());
    }
    const double before = best.radius();
    const std::vector<Point> random_points = phases.polish(phases.random_start(n)).centres;
    // A stop request ends the cycle after the phase that saw it.
    if (search.stop_requested()) return false;
    const std::optional<Covering> hopped = phases.hop(random_points, slack * before);
    if (!hopped || hopped->centres.size() != static_cast<std::size_t>(n) + search.sites.fixed_count()) return false;
    // A covering found at the unreduced radius measures within rounding of
    // the best and may not beat it, but it is a new basin: the radius
    // reduction starts from it all the same, at the radius it really covers.
    std::vector<Point> start =
        best.improve(hopped->centres) ? best.points() : constrain_to_region(search.region, hopped->centres);
    if (search.stop_requested()) return best.radius() < before;
    const double start_radius = covering_radius(search, start);
    if (!std::isfinite(start_radius)) return best.radius() < before;
    Covering reduced = phases.reduce(Covering{std::move(start), start_radius});
    if (reduced.radius < start_radius) {
        // A gain of 0.01 % or less is adopted as it is; a larger one gets
        // one more local search first.
        if (kWorthPolishing * start_radius > reduced.radius) {
            reduced.centres = phases.polish(std::move(reduced.centres)).centres;
        }
        best.improve(reduced.centres);
    }
    return best.radius() < before;
}

// One relaxation of the best: true when it lowered the best's radius by
// more than kRelaxationGain (a smaller gain is kept all the same).
bool relax_cycle(SearchContext& search, RunBest& best, const SchedulePhases& phases) {
    if (search.cycle_lines.due()) {
        report_radius(search.reporter, SearchEvent::Kind::CycleStarted, best.radius());
    }
    const double before = best.radius();
    const RadiusEstimate relaxed = phases.relax(best.points(), before);
    return best.improve(phases.polish(relaxed.centres).centres) && best.radius() < (1 - kRelaxationGain) * before;
}

}  // namespace

Covering run_schedule(RunContext& run, SearchContext& search, int n, const SchedulePhases& phases) {
    const int total = n + static_cast<int>(search.sites.fixed_count());
    if (n < 0 || total < 1) return {{}, 0.0};
    RunBest best(run, search, n);
    // Without new centres there is nothing to search: the fixed sites' own
    // covering is the run's.
    if (n == 0) {
        best.take(search.sites.fixed);
    } else if (total == 1 || !best.take(phases.initial(n).centres)) {
        best.take(phases.polish(phases.random_start(n)).centres);
    }
    report_radius(search.reporter, SearchEvent::Kind::FirstCovering, best.radius());
    best.save();

    search.reporter.phase(RunPhase::Cycles);

    // Cycles hop below the best while they improve it, and with the slack
    // once one has not.
    bool stalled = false;
    for (long long cycles = 0; n > 0 && total > 1 && cycles_left(run, cycles); ++cycles) {
        // A relaxation that gains nothing would be followed by the same one.
        bool settled = false;
        if (phases.relax) {
            settled = !relax_cycle(search, best, phases);
        } else {
            const bool slack = stalled && n <= kMostWithHopSlack;
            stalled = !search_cycle(search, n, best, phases, slack ? kCycleHopSlack : 1.0);
        }
        run.progress.cycles = cycles + 1;
        if (settled) break;
    }
    // Under a stop request the run closes at once, with what it has.
    if (!run.stop_requested() && n > 0) {
        search.reporter.phase(RunPhase::Refinement);
        if (best.refine(phases)) report_radius(search.reporter, SearchEvent::Kind::Refined, best.written_radius());
    }
    search.reporter.phase(RunPhase::Close);
    run.progress.final_file = best.close();
    return {best.points(), best.written_radius()};
}

Covering solve_run(const Region& region, RunContext& run, int n) {
    SearchContext search(region, run.seeds, run.reporter, run.stop, run.sites != nullptr ? *run.sites : SiteRules{});
    SchedulePhases phases{
        [&search](int count) { return initial_solution(search, count, kLatticeTrials); },
        [&search](int count) { return random_start(search, count); },
        [&search](std::vector<Point> points) { return local_search(search, std::move(points)); },
        [&search](const std::vector<Point>& points, double r) {
            return hop_below(search, points, r, kFixedRadiusHoppingRounds);
        },
        [&search](Covering covering) { return reduce_radius(search, std::move(covering)); },
        [&search](const std::vector<Point>& points) {
            return refine_placement(
                search.region, points, [&search] { return search.stop_requested(); }, search.sites.fixed_count());
        },
    };
    // Large instances relax their lattice start instead: the penalty
    // descent moves the whole placement where the covering steps alone
    // leave its border, and the covering steps after it turn its estimate
    // into a covering; each round gains less, down to nothing.
    if (!random_starts_pay(n + static_cast<int>(search.sites.fixed_count()))) {
        search.use_threads(run.threads);
        phases.relax = [&search](const std::vector<Point>& points, double r) {
            return relaxed_placement(search, points, r);
        };
    }
    return run_schedule(run, search, n, phases);
}

}  // namespace polycover
