/*
 * Writes placements, logs and summaries as text, and tidies up run files that ended starts left
 * behind. A run's placement is rewritten under an interim name carrying the start's tag, then
 * renamed to one carrying its radius. The start's lock is taken before the first interim file is
 * written, because recover_interrupted() reads a missing lock as an ended owner. The name helpers
 * here must agree with each other: what run_file_path() builds, interim_tag() has to recognise and
 * final_run_file_path() to shorten. Methods are const yet share a failure counter, the lock and
 * the list of best files, the last two under mutexes of their own.
 */
#include "output/result_files.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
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

// The shortest text that reads back as `value`.
std::string exact_text(double value) {
    char text[32];
    // Without a precision argument to_chars gives the shortest round-trip form, at most 24
    // characters for a double. It writes no terminating zero, so the length comes from
    // written.ptr.
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// The radius a complete run file of n centres holds; NaN when it is not one.
double radius_held(const std::string& path, std::size_t n) {
    std::ifstream in(path);
    std::string time_label, radius_label;
    double seconds = 0.0, radius = 0.0;
    if (!(in >> time_label >> seconds >> radius_label >> radius) || time_label != "Time:" || radius_label != "R:" ||
        !std::isfinite(radius)) {
        return std::nan("");
    }
    std::size_t centres = 0;
    // The first getline returns the rest of the "R:" line, normally empty, which passes as a blank
    // line.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double x = 0.0, y = 0.0;
        std::string mark;
        if (!(words >> x >> y)) {
            if (line.find_first_not_of(" \t\r") != std::string::npos) return std::nan("");
            continue;
        }
        // After the two coordinates only a single "fixed" may follow: "1 2" and "1 2 fixed" count
        // as centres, while "1 2 3" and "1 2 fixed 4" reject the file.
        if (words >> mark && (mark != "fixed" || words >> mark)) return std::nan("");
        ++centres;
    }
    // The count catches a file that lacks whole lines, which would otherwise parse without
    // complaint.
    return centres == n ? radius : std::nan("");
}

bool all_of_digits(const std::string& text, const char* digits) {
    return !text.empty() && text.find_first_not_of(digits) == std::string::npos;
}

// "<process id>-<8 hex digits>": the process id tells a reader whose file it
// is, the random part keeps two starts apart when ids repeat (another
// machine, another process namespace, a reused id).
std::string new_start_tag() {
    char text[40];
    // The padding to eight digits matters, since is_start_tag() demands exactly eight.
    std::snprintf(text, sizeof text, "%ld-%08x", static_cast<long>(::getpid()),
                  static_cast<unsigned>(std::random_device{}()));
    return text;
}

bool is_start_tag(const std::string& text) {
    const std::size_t dash = text.find('-');
    return dash != std::string::npos && all_of_digits(text.substr(0, dash), "0123456789") &&
           text.size() - dash - 1 == 8 && all_of_digits(text.substr(dash + 1), "0123456789abcdef");
}

// The start tag of an interim run file name "<prefix><run>.<tag>.txt"; empty
// for the untagged "<prefix><run>.txt" of earlier versions; nullopt for
// any other name.
std::optional<std::string> interim_tag(const std::string& name, const std::string& prefix) {
    // With prefix "a_5_", "a_5_3.4711-00c0ffee.txt" leaves "3.4711-00c0ffee" and so the tag
    // "4711-00c0ffee". The final name "a_5_3_0.250000.txt" leaves "3_0" before the dot, which is
    // not all digits, so finished files are not recovered again.
    if (!name.starts_with(prefix) || !name.ends_with(".txt")) return std::nullopt;
    const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const std::size_t dot = rest.find('.');
    if (!all_of_digits(rest.substr(0, dot), "0123456789")) return std::nullopt;
    if (dot == std::string::npos) return std::string();
    const std::string tag = rest.substr(dot + 1);
    return is_start_tag(tag) ? std::optional<std::string>(tag) : std::nullopt;
}

constexpr const char* kLockPrefix = ".start-";
constexpr const char* kLockSuffix = ".lock";

// The start tag of a start's lock file name, or nullopt.
std::optional<std::string> lock_tag(const std::string& name) {
    if (!name.starts_with(kLockPrefix) || !name.ends_with(kLockSuffix)) return std::nullopt;
    const std::size_t prefix = std::string(kLockPrefix).size();
    const std::string tag = name.substr(prefix, name.size() - prefix - std::string(kLockSuffix).size());
    return is_start_tag(tag) ? std::optional<std::string>(tag) : std::nullopt;
}

}  // namespace

ResultFiles::ResultFiles(std::string results_dir, std::string region, CoordinateMap map, FileProblemSink report,
                         bool constrained, std::vector<Point> fixed_sites)
    : results_dir_(std::move(results_dir)),
      region_(std::move(region)),
      constrained_(constrained),
      map_(std::move(map)),
      report_(std::move(report)),
      fixed_sites_(std::move(fixed_sites)),
      start_tag_(new_start_tag()) {}

// The first fixed_sites_.size() points are printed from the stored originals, not from `points`,
// and skip the map because they are already in the file's coordinates. The others are converted
// and use the precision the caller set on `out`. Callers must therefore pass the fixed sites first
// and in their given order.
void ResultFiles::write_centres(std::ostream& out, const std::vector<Point>& points) const {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i < fixed_sites_.size()) {
            out << exact_text(fixed_sites_[i].x) << " " << exact_text(fixed_sites_[i].y) << " fixed\n";
            continue;
        }
        const Point p = map_.to_file(points[i]);
        out << p.x << " " << p.y << "\n";
    }
}

std::string ResultFiles::lock_path(const std::string& tag) const {
    return region_directory() + "/" + kLockPrefix + tag + kLockSuffix;
}

// The mutex lets threads that write their first run files together create one lock between them. A
// failed creation leaves start_lock_ empty, so the next write tries again; once held, the lock
// stays until this object is destroyed.
bool ResultFiles::hold_start_lock() const {
    const std::lock_guard guard(lock_mutex_);
    if (!start_lock_) {
        std::error_code ignored;  // the lock's creation names what is wrong
        std::filesystem::create_directories(region_directory(), ignored);
        start_lock_ = OwnerLock::create(lock_path(start_tag_), report_);
    }
    return start_lock_.has_value();
}

std::string ResultFiles::region_directory() const { return results_dir_ + "/" + region_; }

// Free starts keep the bare number, the names stored protocols look for.
std::string ResultFiles::best_name(int n) const { return std::to_string(n) + (constrained_ ? "-constrained" : ""); }

std::vector<std::string> ResultFiles::best_files() const {
    const std::lock_guard guard(best_mutex_);
    return best_files_;
}

std::string ResultFiles::circles_directory(int n) const { return region_directory() + "/" + best_name(n); }

void ResultFiles::count(bool ok) const {
    if (!ok) ++failures_;
}

// Run 3 with 5 circles in region "a" becomes "a_5_3.<tag>.txt". The name has the bare number for
// constrained starts too; the directory tells the two kinds apart. recover_interrupted() searches
// by the same "<region>_<n>_" prefix, so both must change together.
std::string ResultFiles::run_file_path(int n, int run) const {
    const std::string count = std::to_string(n);
    return circles_directory(n) + "/" + region_ + "_" + count + "_" + std::to_string(run) + "." + start_tag_ + ".txt";
}

std::string final_run_file_path(const std::string& path, double r) {
    std::ostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    // The last four characters are dropped unchecked as ".txt". With r = 0.25,
    // "a_5_3.4711-00c0ffee.txt" becomes "a_5_3_0.250000.txt".
    std::string stem = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0);
    const std::size_t dot = stem.rfind('.');
    // Only a real start tag is cut, so a dot in the region or directory name survives: in
    // "a.b_5_3.txt" the part after the dot is no tag.
    if (dot != std::string::npos && is_start_tag(stem.substr(dot + 1))) stem.resize(dot);
    out << stem << "_" << r << ".txt";
    return out.str();
}

bool ResultFiles::write_run_file(const std::vector<Point>& points, double r, double seconds,
                                 const std::string& path) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << "Time: " << seconds << "\n";
    out << "R: " << map_.length_to_file(r) << "\n";
    write_centres(out, points);
    // The lock comes first: without it nothing is written, since another start could take the new
    // file for an abandoned one.
    const bool ok = hold_start_lock() && replace_file(path, out.str(), report_);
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

bool ResultFiles::write_best(const std::vector<Point>& points, double r, const std::vector<FileText>& beside) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << points.size() << "   " << map_.length_to_file(r) << "\n";
    write_centres(out, points);
    std::vector<FileText> set;
    for (const FileText& file : beside) set.push_back({region_directory() + "/" + file.path, file.text});
    // The file is named after the new points only: 7 points with 2 fixed sites go to "5.txt". The
    // min keeps the unsigned subtraction from wrapping when there are fewer points than fixed
    // sites.
    const std::size_t new_points = points.size() - std::min(points.size(), fixed_sites_.size());
    set.push_back({region_directory() + "/" + best_name(static_cast<int>(new_points)) + ".txt", out.str()});
    const bool ok = replace_files(set, report_);
    count(ok);
    // After a failure the list still names the previous set, which is what the disk holds. The
    // best placement was pushed last into `set` and moves to the front here.
    if (ok) {
        const std::lock_guard guard(best_mutex_);
        best_files_ = {set.back().path};
        for (std::size_t i = 0; i + 1 < set.size(); ++i) best_files_.push_back(set[i].path);
    }
    return ok;
}

void ResultFiles::report_failure(const std::string& problem) const {
    report_(problem);
    count(false);
}

void ResultFiles::append_summary(int n, double best_radius, double mean_radius, double worst_radius,
                                 double radius_deviation, double mean_seconds) const {
    std::ostringstream out = text_with_precision(10);
    const auto file = [this](double length) { return map_.length_to_file(length); };
    // The deviation is converted like the three radii, so all four share the file's unit.
    out << n << " " << file(best_radius) << " " << file(mean_radius) << " " << file(worst_radius) << " "
        << file(radius_deviation) << " " << mean_seconds << " " << (constrained_ ? 1 : 0) << "\n";
    count(append_line(region_directory() + "/ResultSummary.txt", out.str(), report_));
}

void ResultFiles::check_writable(int n) const {
    check_can_create_files_in(region_directory());
    check_can_create_files_in(circles_directory(n));
}

void ResultFiles::recover_file(const std::string& path, int n) const {
    // Run files hold the fixed sites as well as the n new centres. One with a different total
    // counts as unreadable.
    const double radius = radius_held(path, static_cast<std::size_t>(n) + fixed_sites_.size());
    // The radius was read from the file and is already in its unit, so it is not converted as in
    // rename_run_file(). An "_unreadable" name no longer matches interim_tag(), so later starts
    // leave it alone.
    const std::string target =
        std::isnan(radius) ? path.substr(0, path.size() - 4) + "_unreadable.txt" : final_run_file_path(path, radius);
    std::string problem;
    // The problem is kept back at first, because a failed rename may only mean that another start
    // was quicker.
    const std::string name = rename_to_free_name(path, target, [&problem](const std::string& text) { problem = text; });
    if (!name.empty()) {
        report_("an interrupted start left " + path + ", now " + name);
        return;
    }
    // Another start recovering at the same time took it first.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return;
    report_(problem);
    count(false);
}

void ResultFiles::recover_interrupted(int n) const {
    const std::string directory = circles_directory(n);
    remove_stale_temporaries(directory);
    remove_stale_temporaries(region_directory());
    const std::string prefix = region_ + "_" + std::to_string(n) + "_";
    std::error_code error;
    // Names are collected before anything is renamed, so the directory does not change under the
    // iterator, and grouped by start so that each lock is taken once for all its files.
    std::map<std::string, std::vector<std::string>> interim_by_start;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::optional<std::string> tag = interim_tag(entry.path().filename().string(), prefix);
        // This start's own files are skipped: before its lock exists, they would look abandoned.
        if (tag && *tag != start_tag_ && entry.is_regular_file())
            interim_by_start[*tag].push_back(entry.path().string());
    }
    for (const auto& [tag, paths] : interim_by_start) {
        // Untagged names come from versions that took no lock: nothing tells
        // whether their writer lives, and they were always taken over.
        const std::optional<OwnerLock> abandoned =
            tag.empty() ? OwnerLock() : OwnerLock::take_abandoned(lock_path(tag));
        // `abandoned` lives to the end of this pass, so the lock is held while the files are
        // renamed and its file is removed afterwards.
        if (!abandoned) continue;
        for (const std::string& path : paths) recover_file(path, n);
    }
    // Locks of ended starts that had no run file left go too.
    for (const auto& entry : std::filesystem::directory_iterator(region_directory(), error)) {
        // A lock may go here while its start's run files for another n remain; a later start with
        // that n finds no lock and takes them over.
        const std::optional<std::string> tag = lock_tag(entry.path().filename().string());
        // Taken and dropped at once, which removes it.
        if (tag && *tag != start_tag_) OwnerLock::take_abandoned(entry.path().string());
    }
}

}  // namespace polycover
