#include "app/json_summary.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "problem/region.h"

namespace polycover {

namespace {

template <class Value>
nlohmann::json or_null(const std::optional<Value>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json run_entry(const RunRecord& record, const CoordinateMap& map) {
    return {
        {"run", record.run},
        {"seed", record.seed},
        {"radius", map.length_to_file(record.radius)},
        {"seconds", record.seconds},
        {"cycles", record.progress.cycles},
        {"improvements", record.progress.improvements},
        {"file",
         record.progress.final_file.empty() ? nlohmann::json(nullptr) : nlohmann::json(record.progress.final_file)},
    };
}

}  // namespace

nlohmann::json start_document(const Options& options, const RunSettings& settings, const RunStatistics& stats,
                              const StartEnd& end, const std::string& region_file, const CoordinateMap& map) {
    nlohmann::json runs = nlohmann::json::array();
    for (const RunRecord& record : stats.records) runs.push_back(run_entry(record, map));
    const bool any = !stats.records.empty();
    return {
        {"program", "polycover"},
        {"version", POLYCOVER_VERSION},
        {"region", options.region},
        {"region_file", region_file},
        {"n", options.n},
        {"flag", options.constraint ? 1 : 0},
        {"options",
         {
             {"runs", settings.runs},
             {"jobs", settings.jobs},
             {"time_limit", settings.time_limit_ms / 1000.0},
             {"total_time", or_null(options.total_time_seconds)},
             {"cycles", or_null(settings.max_cycles)},
             {"seed", settings.seed},
             {"seed_given", options.seed.has_value()},
             {"quiet", settings.quiet},
             {"results_dir", options.results_dir},
         }},
        {"runs", runs},
        {"runs_performed", stats.records.size()},
        {"best", stats.R_best ? nlohmann::json(map.length_to_file(*stats.R_best)) : nlohmann::json(nullptr)},
        {"mean", any ? nlohmann::json(map.length_to_file(stats.R_avg)) : nlohmann::json(nullptr)},
        {"worst", any ? nlohmann::json(map.length_to_file(stats.R_worst)) : nlohmann::json(nullptr)},
        {"sigma", any ? nlohmann::json(map.length_to_file(stats.sigma)) : nlohmann::json(nullptr)},
        {"mean_seconds", any ? nlohmann::json(stats.Time_avg) : nlohmann::json(nullptr)},
        {"interrupted", end.signal != 0},
        {"signal", end.signal != 0 ? nlohmann::json(end.signal) : nlohmann::json(nullptr)},
        {"budget_spent", end.budget_spent},
        {"failures", end.failures},
        {"exit_status", end.exit_status},
    };
}

bool write_document(const nlohmann::json& document, const std::string& target) {
    const std::string text = document.dump(2) + "\n";
    if (target == "-") {
        std::cout << text << std::flush;
        return true;
    }
    const std::string temporary = target + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::cerr << ("polycover: cannot write " + temporary + "\n");
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::cerr << ("polycover: cannot replace " + target + ": " + std::strerror(errno) + "\n");
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace polycover
