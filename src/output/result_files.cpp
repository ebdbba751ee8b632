#include "output/result_files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "output/durable_files.h"

namespace polycover {

namespace {

std::ostringstream text_with_precision(int digits) {
    std::ostringstream out;
    out.precision(digits);
    return out;
}

void write_centres(std::ostream& out, const std::vector<Point>& points, const CoordinateMap& map) {
    for (const Point& solver : points) {
        const Point p = map.to_file(solver);
        out << p.x << " " << p.y << "\n";
    }
}

// The radius a complete run file of n centres holds; NaN when it is not one.
double radius_held(const std::string& path, int n) {
    std::ifstream in(path);
    std::string time_label, radius_label;
    double seconds = 0.0, radius = 0.0;
    if (!(in >> time_label >> seconds >> radius_label >> radius) || time_label != "Time:" || radius_label != "R:" ||
        !std::isfinite(radius)) {
        return std::nan("");
    }
    int centres = 0;
    for (double x, y; in >> x >> y;) ++centres;
    return centres == n && in.eof() ? radius : std::nan("");
}

// True when `name` is "<prefix><digits>.txt".
bool is_interim_name(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(".txt")) return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

ResultFiles::ResultFiles(std::string results_dir, std::string region, CoordinateMap map, FileProblemSink report)
    : results_dir_(std::move(results_dir)),
      region_(std::move(region)),
      map_(std::move(map)),
      report_(std::move(report)) {}

std::string ResultFiles::region_directory() const { return results_dir_ + "/" + region_; }

std::string ResultFiles::circles_directory(int n) const { return region_directory() + "/" + std::to_string(n); }

void ResultFiles::count(bool ok) const {
    if (!ok) ++failures_;
}

std::string ResultFiles::run_file_path(int n, int run) const {
    const std::string count = std::to_string(n);
    return circles_directory(n) + "/" + region_ + "_" + count + "_" + std::to_string(run) + ".txt";
}

std::string final_run_file_path(const std::string& path, double r) {
    std::ostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    out << path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) << "_" << r << ".txt";
    return out.str();
}

bool ResultFiles::write_run_file(const std::vector<Point>& points, double r, double seconds,
                                 const std::string& path) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << "Time: " << seconds << "\n";
    out << "R: " << map_.length_to_file(r) << "\n";
    write_centres(out, points, map_);
    const bool ok = replace_file(path, out.str(), report_);
    count(ok);
    return ok;
}

std::string ResultFiles::rename_run_file(const std::string& path, double r) const {
    std::string final_name = rename_to_free_name(path, final_run_file_path(path, map_.length_to_file(r)), report_);
    count(!final_name.empty());
    return final_name;
}

void ResultFiles::log(int n, int run, double r, double time) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << run << " " << map_.length_to_file(r) << " " << time << "\n";
    count(append_line(circles_directory(n) + "/log.txt", out.str(), report_));
}

void ResultFiles::write_best(const std::vector<Point>& points, double r) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << points.size() << "   " << map_.length_to_file(r) << "\n";
    write_centres(out, points, map_);
    count(replace_file(region_directory() + "/" + std::to_string(points.size()) + ".txt", out.str(), report_));
}

void ResultFiles::write_region_file(const std::string& name, const std::string& text) const {
    count(replace_file(region_directory() + "/" + name, text, report_));
}

void ResultFiles::append_summary(int n, double best_radius, double mean_radius, double worst_radius,
                                 double radius_deviation, double mean_seconds) const {
    std::ostringstream out = text_with_precision(10);
    const auto file = [this](double length) { return map_.length_to_file(length); };
    out << n << " " << file(best_radius) << " " << file(mean_radius) << " " << file(worst_radius) << " "
        << file(radius_deviation) << " " << mean_seconds << "\n";
    count(append_line(region_directory() + "/ResultSummary.txt", out.str(), report_));
}

void ResultFiles::check_writable(int n) const {
    check_can_create_files_in(region_directory());
    check_can_create_files_in(circles_directory(n));
}

void ResultFiles::recover_interrupted(int n) const {
    const std::string directory = circles_directory(n);
    remove_stale_temporaries(directory);
    remove_stale_temporaries(region_directory());
    const std::string prefix = region_ + "_" + std::to_string(n) + "_";
    std::error_code error;
    std::vector<std::string> interim;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && is_interim_name(name, prefix)) interim.push_back(entry.path().string());
    }
    for (const std::string& path : interim) {
        const double radius = radius_held(path, n);
        const std::string target = std::isnan(radius) ? path.substr(0, path.size() - 4) + "_unreadable.txt"
                                                      : final_run_file_path(path, radius);
        const std::string name = rename_to_free_name(path, target, report_);
        count(!name.empty());
        if (!name.empty()) report_("an interrupted start left " + path + ", now " + name);
    }
}

}  // namespace polycover
