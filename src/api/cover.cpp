/*
 * Turns a caller's rings and options into a finished placement of covering circles. The options
 * are validated first, then the rings become a prepared region, and the fixed sites, spacing and
 * run settings are put into solver coordinates. The runs work in those coordinates, and centres
 * and lengths go back to file coordinates through the same map when the result is built. One stop
 * request, holding the deadline and the caller's stop flag, is shared by the runs, the progress
 * relay and the final report. Result files take part only when a results directory is given.
 */
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "api/region_rings.h"
#include "api/available_cores.h"
#include "api/cover_with_solver.h"
#include "api/geographic_report.h"
#include "api/prepared_region.h"
#include "api/progress_relay.h"
#include "api/result_maps.h"
#include "output/result_files.h"
#include "problem/random.h"
#include "problem/site_rules.h"
#include "problem/stop_request.h"
#include "regionio/placement_ogr.h"
#include "regionio/setup_error.h"
#include "regionio/solver_frame.h"
#include "search/run_schedule.h"
#include "search/spacing.h"

namespace polycover {

namespace {

// The shortest text that reads back as `value`.
std::string number_text(double value) {
    // The shortest round-trip text of a double has at most 24 characters, as in
    // -2.2250738585072014e-308, so 32 always suffice and the error code needs no look.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// The value is tested as a long double, while its text comes separately, so the message shows the
// number in the form of its own type.
void check(const std::string& field, long double value, const std::string& text) {
    if (const std::optional<std::string> fault = option_fault(field, value)) {
        throw std::invalid_argument(field + ": " + *fault + ", got " + text);
    }
}

template <class Whole>
void check_whole(const std::string& field, Whole value) {
    check(field, static_cast<long double>(value), std::to_string(value));
}

void check_seconds(const std::string& field, double seconds) { check(field, seconds, number_text(seconds)); }

RunSettings settings_of(const CoverOptions& options, FileFrame frame, SiteRules sites) {
    RunSettings settings;
    settings.n = options.n;
    settings.runs = options.runs;
    // Must not be zero, since the thread count divides by it. With 16 cores, 5 runs and no jobs
    // option, 5 runs go at once and each gets 16 / 5 = 3 threads.
    settings.jobs = concurrent_runs(options);
    // The cores the runs leave over go to the runs' own work.
    settings.threads_per_run = std::max(1, options.jobs.value_or(available_cores()) / settings.jobs);
    settings.time_limit_ms = options.time_limit_seconds * 1000.0;
    settings.max_cycles = options.cycles;
    // As on the command line: every run keeps a seed it can be replayed from.
    settings.seed = options.seed ? *options.seed : SeedSequence().next();
    settings.quiet = !options.search_messages;
    settings.frame = std::move(frame);
    settings.sites = std::move(sites);
    return settings;
}

// The best placement's radius is certified after the search stops, and the
// certificate cannot be cut short: at 10^5 circles it takes about a second,
// at 10^6 about eight. The search stops that much earlier, but keeps at
// least half of the budget.
constexpr double kCertificateSecondsPerCircle = 1e-5;

// Without a total time there is no deadline. The time counts from `started`, so validating and
// preparing the region use up part of the budget.
std::optional<SteadyTime> deadline_of(const CoverOptions& options, SteadyTime started) {
    if (!options.total_time_seconds) return std::nullopt;
    const double budget = *options.total_time_seconds;
    // For 100000 circles the certificate is given 1 s: a budget of 10 s leaves 9 s of search,
    // while a budget of 1 s would leave none and so gets the half, 0.5 s.
    const double search_share = std::max(budget / 2, budget - kCertificateSecondsPerCircle * options.n);
    // The share is in fractional seconds and has to be cast to the clock's own ticks before the
    // sum is a SteadyTime again.
    return started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(search_share));
}

// Converts the statistics from solver units to file units. Seed and jobs are filled in even when
// no run left a record.
CoverResult result_of(const RunStatistics& stats, const RunSettings& settings) {
    const CoordinateMap& map = settings.frame.map;
    const std::vector<Point>& fixed = settings.frame.fixed_sites;
    CoverResult result;
    result.seed = settings.seed;
    result.jobs = settings.jobs;
    // Without a record there is nothing to average or convert, so the radius is infinite and the
    // centres and runs stay empty.
    if (stats.records.empty()) {
        result.radius = std::numeric_limits<double>::infinity();
        return result;
    }
    for (std::size_t i = 0; i < stats.best_centres.size(); ++i) {
        // Relies on the fixed sites coming first among the centres, in the caller's order. They
        // are copied from the input, not converted back, so rounding cannot shift them: with 2
        // fixed sites, centres 0 and 1 are copies and those from 2 on go through the map.
        const Point c = i < fixed.size() ? fixed[i] : map.to_file(stats.best_centres[i]);
        result.centres.push_back({c.x, c.y});
    }
    // Records can exist without a best radius, and infinity then says that no covering radius is
    // known.
    result.radius =
        stats.best_radius ? map.length_to_file(*stats.best_radius) : std::numeric_limits<double>::infinity();
    for (const RunRecord& record : stats.records) {
        result.runs.push_back({record.run, record.seed, map.length_to_file(record.radius), record.seconds,
                               record.progress.cycles, record.progress.improvements, record.progress.final_file});
    }
    result.mean_radius = map.length_to_file(stats.mean_radius);
    result.worst_radius = map.length_to_file(stats.worst_radius);
    result.radius_deviation = map.length_to_file(stats.radius_deviation);
    result.mean_run_seconds = stats.mean_seconds;
    return result;
}

// The solver's region of the rings, checked, and in the plane it is solved in.
PreparedRegion prepare(const RegionRings& rings, const CoverOptions& options) {
    PreparedRegion prepared = prepared_region(rings, options.constrained, options.geographic, options.region_source,
                                              options.sites_in, options.sites_outside);
    // Only a geographic region is projected, so only there can the projection be refused for this
    // number of circles.
    if (prepared.geographic() != nullptr) {
        if (const std::optional<std::string> refusal = projection_refusal(*prepared.geographic(), options.n)) {
            const std::string source = options.region_source.empty() ? "given as rings" : options.region_source;
            throw std::runtime_error("region file " + source + ": " + *refusal);
        }
    }
    return prepared;
}

// A format that cannot be written is refused before the runs spend their
// budget on a result that would not reach it.
void check_format(const CoverOptions& options) {
    if (options.output_format.empty()) return;
    try {
        check_output_format(options.output_format);
    } catch (const SetupError& error) {
        // Passed on as a standard exception with the same text, so callers need not know
        // SetupError.
        throw std::runtime_error(error.what());
    }
}

// Keeps the order of the input, which result_of needs to match sites to centres by index.
std::vector<Point> file_points(const std::vector<Coordinate>& coordinates) {
    std::vector<Point> points;
    for (const Coordinate& c : coordinates) points.emplace_back(c.x, c.y);
    return points;
}

// The fixed sites in solver coordinates. They stand where they were built:
// one outside the region or in a now forbidden zone is still a site that
// covers, so only the new centres obey the constraint and the zones.
SiteRules site_rules(const CoverOptions& options, const PreparedRegion& region, const CoordinateMap& map) {
    SiteRules rules;
    for (std::size_t i = 0; i < options.fixed_sites.size(); ++i) {
        const Coordinate& c = options.fixed_sites[i];
        // An empty `project` means the coordinates are already in the plane. The projection has to
        // come before the solver's own conversion.
        const Point plane = map.project ? map.project(Point(c.x, c.y)) : Point(c.x, c.y);
        rules.fixed.push_back(map.to_solver(plane));
    }
    // Two sites in one place would share one Voronoi cell, which no diagram
    // can give both.
    for (std::size_t i = 0; i < options.fixed_sites.size(); ++i) {
        // Compares each pair once, in solver coordinates, so sites that become equal only after
        // conversion are refused too. Sites are numbered from 1 in the message: A, B, A reports
        // sites 1 and 3.
        for (std::size_t j = i + 1; j < options.fixed_sites.size(); ++j) {
            if (rules.fixed[i] == rules.fixed[j]) {
                throw std::invalid_argument("fixed_sites: sites " + std::to_string(i + 1) + " and " +
                                            std::to_string(j + 1) + " stand in one place; give it once");
            }
        }
    }
    // The rules hold the spacing in solver units: at a scale of 1000, a spacing of 50 becomes
    // 0.05. The test below takes the undivided value because it works on the region in its plane.
    rules.min_spacing = options.min_spacing / map.scale;
    if (!spacing_fits(region.plane(), options.n, options.min_spacing)) {
        throw std::invalid_argument("min_spacing: " + std::to_string(options.n) + " centres " +
                                    number_text(options.min_spacing) +
                                    " apart cannot all stand in the region: their discs of half that radius, "
                                    "disjoint, would need more area than the region grown by it has");
    }
    return rules;
}

}  // namespace

void validate(const CoverOptions& options) {
    // Zero new centres are accepted only when fixed sites are given; otherwise n has to pass its
    // usual check.
    if (options.n != 0 || options.fixed_sites.empty()) check_whole("n", options.n);
    if (!options.fixed_sites.empty() && !options.region_conversion.empty()) {
        throw std::invalid_argument("fixed_sites: the region's coordinates were converted when read (" +
                                    options.region_conversion +
                                    ") and the sites' would not be: give the region in coordinates that need no "
                                    "conversion");
    }
    // This has to precede the search for sites in one place, because a NaN is unequal even to
    // itself and would slip through there.
    for (const Coordinate& c : options.fixed_sites) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
            throw std::invalid_argument("fixed_sites: every coordinate must be a finite number, got " +
                                        number_text(c.x) + " " + number_text(c.y));
        }
    }
    // The test for finiteness is needed beside the sign test, since a NaN is not less than 0. Zero
    // is allowed.
    if (!std::isfinite(options.min_spacing) || options.min_spacing < 0) {
        throw std::invalid_argument("min_spacing: must be finite and at least 0, got " +
                                    number_text(options.min_spacing));
    }
    check_whole("runs", options.runs);
    if (options.jobs) check_whole("jobs", *options.jobs);
    check_seconds("time_limit", options.time_limit_seconds);
    if (options.total_time_seconds) check_seconds("total_time", *options.total_time_seconds);
    if (options.cycles) check_whole("cycles", *options.cycles);
}

// More jobs than runs would have nothing to do: 8 cores and 3 runs give 3.
int concurrent_runs(const CoverOptions& options) {
    return std::min(options.jobs.value_or(available_cores()), options.runs);
}

CoverResult cover_with_solver(const RegionRings& rings, const CoverOptions& options, const ProgressCallback& progress,
                              const StopSource* stop_source, const RunSolver& solve) {
    // Taken before any work, as both the deadline and the reported seconds count from here.
    const SteadyTime started = std::chrono::steady_clock::now();
    validate(options);
    const PreparedRegion region = prepare(rings, options);
    check_format(options);
    const CoordinateMap solver_map = region.solver_map();
    SiteRules sites = site_rules(options, region, solver_map);
    // The frame keeps a pointer to the region's plane, so `region` has to outlive `settings`.
    const RunSettings settings =
        settings_of(options, {solver_map, &region.plane(), file_points(options.fixed_sites)}, std::move(sites));
    const CoordinateMap& map = settings.frame.map;
    // Files only where the caller asked for them: without a directory the
    // runs make none, not even temporary ones.
    StopRequest stop(deadline_of(options, started), stop_source != nullptr ? &stop_source->flag() : nullptr);
    ProgressRelay relay(progress, stop, map);
    // Declared after the relay because its callback refers to the relay, which must therefore be
    // destroyed later.
    std::optional<ResultFiles> files;
    if (!options.results_dir.empty()) {
        files.emplace(
            options.results_dir, options.results_name, map,
            [&relay](const std::string& problem) { relay.file_problem(problem); }, options.constrained,
            settings.frame.fixed_sites);
        // Done ahead of the runs, so that a failure here costs no search time.
        files->check_writable(options.n);
        files->recover_interrupted(options.n);
    }

    if (const std::optional<std::string> announcement = region.announcement()) relay.message(*announcement);
    // Uses the same map as the fixed sites and the spacing, so all three agree in the solver's
    // coordinates.
    const Region solver_region = in_solver_frame(region.plane(), map);
    const RunStatistics stats = run_loop(solver_region, settings, files ? &*files : nullptr, relay, solve, &stop);
    if (region.geographic() != nullptr && stats.best_radius) {
        const double radius = map.length_to_file(*stats.best_radius);
        relay.message(projection_error_line(projection_error(*region.geographic(), radius), radius));
    }
    if (files) {
        if (stats.best_radius) {
            if (const std::optional<std::string> left_out = maps_left_out(stats.best_centres.size())) {
                relay.message(*left_out);
            }
        }
        write_result_maps(*files, region, stats, options, static_cast<int>(options.fixed_sites.size()));
    }
    // Comes after the maps are written: if this throws, they are already on disk, but the caller
    // gets no result.
    relay.rethrow();

    CoverResult result = result_of(stats, settings);
    result.file_failures = files ? files->failures() : 0;
    if (files) result.best_files = files->best_files();
    // The two flags exclude each other. If the caller's stop and the deadline both apply, the run
    // counts as interrupted and not as out of budget.
    result.interrupted = stop.raised();
    result.budget_spent = !result.interrupted && stop.requested();
    result.seconds = elapsed_seconds(started);
    return result;
}

CoverResult cover(const RegionRings& rings, const CoverOptions& options, const ProgressCallback& progress,
                  const StopSource* stop_source) {
    return cover_with_solver(rings, options, progress, stop_source, solve_run);
}

// The options are taken by value so that they can be moved into with_region_facts, whose result is
// what the search uses.
CoverResult cover(const LoadedRings& region, CoverOptions options, const ProgressCallback& progress,
                  const StopSource* stop_source) {
    return cover(region.rings, with_region_facts(region, std::move(options)), progress, stop_source);
}

}  // namespace polycover
