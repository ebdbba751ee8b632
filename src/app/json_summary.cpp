/*
 * Describes one start as a JSON object and writes finished documents to stdout or a file. Values
 * that do not apply become null instead of losing their key, so readers find the same keys after a
 * failed or interrupted start. The statistics are taken from the result as they are, and the exit
 * status must be settled before the object is built. Writing is separate from building, so another
 * command can nest the object in a document of its own.
 */
#include "app/json_summary.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>

namespace polycover {

namespace {

// Both branches are spelled as json because a conditional expression needs one common type for the
// value and the null.
template <class Value>
nlohmann::json or_null(const std::optional<Value>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// nlohmann::json reads a braced list of pairs that each start with a string as an object, so an
// entry that breaks this shape would turn the whole list into an array.
nlohmann::json run_entry(const RunResult& run) {
    return {
        {"run", run.run},
        {"seed", run.seed},
        {"radius", run.radius},
        {"seconds", run.seconds},
        {"cycles", run.cycles},
        {"improvements", run.improvements},
        {"file", run.file.empty() ? nlohmann::json(nullptr) : nlohmann::json(run.file)},
    };
}

}  // namespace

nlohmann::json start_document(const Options& options, double time_limit_seconds, const CoverResult& result,
                              const StartEnd& end, const std::string& region_file) {
    nlohmann::json runs = nlohmann::json::array();
    for (const RunResult& run : result.runs) runs.push_back(run_entry(run));
    // Radii only where a run covered, seconds wherever one ran.
    const bool covered = std::isfinite(result.radius);
    // The best radius decides for all four radius statistics: if it is not finite, mean, worst and
    // sigma become null too, whatever they hold.
    const auto if_covered = [covered](double value) {
        return covered ? nlohmann::json(value) : nlohmann::json(nullptr);
    };
    // A mean time needs at least one run. With two runs that covered nothing, mean_seconds is a
    // number while best is null.
    const auto if_any = [&result](double value) {
        return result.runs.empty() ? nlohmann::json(nullptr) : nlohmann::json(value);
    };
    // Jobs and seed come from the result, not the options, and seed_given tells whether the
    // command line set the seed. The "runs" under options is the number asked for; the outer
    // "runs" lists those performed, so the two can differ.
    return {
        {"program", "polycover"},
        {"version", POLYCOVER_VERSION},
        {"region", options.region},
        {"region_file", region_file},
        {"n", options.n},
        {"flag", options.constrained ? 1 : 0},
        {"options",
         {
             {"runs", options.runs},
             {"jobs", result.jobs},
             {"time_limit", time_limit_seconds},
             {"total_time", or_null(options.total_time_seconds)},
             {"cycles", or_null(options.cycles)},
             {"seed", result.seed},
             {"seed_given", options.seed.has_value()},
             {"quiet", options.quiet},
             {"results_dir", options.results_dir},
             {"fixed", options.fixed_file.empty() ? nlohmann::json(nullptr) : nlohmann::json(options.fixed_file)},
             {"min_spacing", options.min_spacing},
         }},
        {"runs", runs},
        {"runs_performed", result.runs.size()},
        {"best", if_covered(result.radius)},
        {"mean", if_covered(result.mean_radius)},
        {"worst", if_covered(result.worst_radius)},
        {"sigma", if_covered(result.radius_deviation)},
        {"mean_seconds", if_any(result.mean_run_seconds)},
        {"interrupted", end.signal != 0},
        {"signal", end.signal != 0 ? nlohmann::json(end.signal) : nlohmann::json(nullptr)},
        {"budget_spent", end.budget_spent},
        {"failures", end.failures},
        {"exit_status", end.exit_status},
    };
}

bool write_document(const nlohmann::json& document, const std::string& target) {
    // The text is complete before the target is touched.
    const std::string text = document.dump(2) + "\n";
    if (target == "-") {
        // A closed pipe or a full disk shows only here, SIGPIPE being ignored.
        std::cout << text << std::flush;
        // Tested after the flush, since buffered output can look written until then.
        if (!std::cout) {
            std::cerr << ("polycover: cannot write the JSON document to stdout: " + std::string(std::strerror(errno)) +
                          "\n");
            return false;
        }
        return true;
    }
    // A returned value is the problem's text; an empty optional means the file was replaced.
    if (const std::optional<std::string> problem = replace_file_durably(target, text)) {
        std::cerr << ("polycover: " + *problem + "\n");
        return false;
    }
    return true;
}

}  // namespace polycover
