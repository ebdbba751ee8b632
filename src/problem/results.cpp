/*
 * Keeps the results of a search on disk in a directory that several processes may share. Whole
 * files are written under a private name and renamed into place, while the log and the summary
 * grow by one appended line at a time. Radii and centres go through the coordinate map into file
 * units before they are printed. The writing methods count their failures and let the caller go
 * on; only the check for writable directories throws. A run file starts under an interim name and
 * gets its radius into the name at the end, or from recover_interrupted when its run was cut off.
 */
#include "problem/results.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include <sys/stat.h>

#include "problem/setup_error.h"

namespace polycover {

namespace {

// private_name writes this mark and is_stale_temporary searches for it, so files left under a
// different mark would never be cleaned up.
constexpr const char* kTemporaryMark = ".tmp-";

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

// One insertion per message, so that the reports of parallel runs never mix
// within a line.
void report(const std::string& message) {
    std::string text = "polycover: ";
    text.append(message).append("\n");
    std::cerr << text << std::flush;
}

// The error comes in as a value because calls made after the failure can overwrite errno.
void report_errno(const std::string& action, const std::string& path, int error) {
    report("cannot " + action + " " + path + ": " + std::strerror(error));
}

bool ensure_parent_directory(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    // The error code is tested, not the return value, which is also false when the directory
    // already exists.
    if (error) {
        report("cannot create directory " + parent.string() + ": " + error.message());
        return false;
    }
    return true;
}

// Writes all of `text`, retrying after partial writes; false with errno set
// on failure.
bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            // A signal arrived before any byte was written, so the same remainder is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string host_name() {
    // gethostname may cut a long name without ending it; the spare zero byte keeps the text
    // terminated.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "host";
    std::string host(name);
    // The name becomes part of a file name.
    for (char& c : host) {
        // A '/' would turn the name into a path, and '-' separates the host, process and thread
        // fields.
        if (c == '/' || c == '-') c = '_';
    }
    return host;
}

// A name beside `path` that no other process or thread, here or on another
// machine sharing the directory, writing the same path at the same time
// uses: "<path>.tmp-<host>-<pid>-<thread>".
std::string private_name(const std::string& path) {
    return path + kTemporaryMark + host_name() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

// The rename is only durable once the directory holding the name is on disk.
void sync_directory_of(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    // The file already has its new name here, so a directory that cannot be opened is not reported
    // as a failed write.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Readers of `path` see either the old or the new content, never a part, and
// after a crash the disk holds one of the two. False when `path` keeps its
// old content.
bool replace_file(const std::string& path, const std::string& text) {
    if (!ensure_parent_directory(path)) return false;
    const std::string temporary = private_name(path);
    // O_TRUNC clears what an earlier process with the same number may have left under this name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        report_errno("create", temporary, errno);
        return false;
    }
    // The data must be on disk before the rename, or a crash could leave `path` naming an
    // incomplete file.
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    const int write_error = errno;
    // close can still report a write error, so its result also decides whether the old file is
    // replaced. errno is saved after each step because the next call may change it.
    const bool closed = ::close(fd) == 0;
    const int close_error = errno;
    if (!written || !closed) {
        report_errno("write", temporary, written ? close_error : write_error);
    } else if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        report_errno("replace", path, errno);
    } else {
        sync_directory_of(path);
        return true;
    }
    ::unlink(temporary.c_str());
    // Every failure after the temporary was opened ends here, with `path` never renamed over.
    return false;
}

// Renames `from` to `to` unless `to` exists; false with errno EEXIST then.
bool rename_no_replace(const std::string& from, const std::string& to) {
    // The kernel checks and renames in one step, so no other process can take the name in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean that the flag or the call is not supported. Any other error, EEXIST
    // included, goes to the caller through errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link also refuses an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Moves `from` to `to` or, when that is taken, to the first free numbered
// name; returns the name it got, empty on failure.
std::string rename_to_free_name(const std::string& from, const std::string& to) {
    // Tries a.txt, then a-1.txt, a-2.txt and so on. Each attempt claims its name in one step, so
    // two processes wanting the same name end up with different ones.
    for (int number = 0;; ++number) {
        const std::string target = number == 0 ? to : numbered_path(to, number);
        if (rename_no_replace(from, target)) {
            sync_directory_of(target);
            return target;
        }
        // Only a taken name justifies another number; any other error would repeat for ever.
        if (errno != EEXIST) {
            report_errno("rename " + from + " to", target, errno);
            return "";
        }
    }
}

// The last byte of the open file, or '\n' for an empty one.
char last_byte(int fd) {
    struct stat info {};
    char last = '\n';
    // When the size or the byte cannot be read, the answer is also '\n', so that append_line adds
    // no line break.
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) last = '\n';
    return last;
}

// One write(2) on an O_APPEND descriptor, so that a line is never split or
// interleaved with the line of another process. A line cut short by a full
// disk is taken back when nothing was appended after it, and in any case the
// next line starts on a line of its own.
bool append_line(const std::string& path, const std::string& line) {
    if (!ensure_parent_directory(path)) return false;
    // Opened for reading too, because last_byte looks at the end of the file.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT, 0666);
    if (fd < 0) {
        report_errno("open", path, errno);
        return false;
    }
    std::string text;
    // The missing line break travels in the same write as the line, so nothing can come between
    // them.
    if (last_byte(fd) != '\n') text = "\n";
    text += line;
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int write_error = errno;
    bool ok = false;
    if (written < 0) {
        report_errno("append to", path, write_error);
    } else if (static_cast<std::size_t>(written) != text.size()) {
        report("cannot append to " + path + ": only " + std::to_string(written) + " of " + std::to_string(text.size()) +
               " bytes were written");
        struct stat after {};
        // With 100 bytes before and 30 written, a size of 130 shows that nobody else appended, and
        // the file is cut back to 100. At any other size a line of another process may be there,
        // and cutting would destroy it.
        if (sized && ::fstat(fd, &after) == 0 && after.st_size == before.st_size + written) {
            if (::ftruncate(fd, before.st_size) != 0) report_errno("take back the cut line of", path, errno);
        }
    } else {
        ok = true;
    }
    if (::close(fd) != 0) {
        report_errno("close", path, errno);
        ok = false;
    }
    return ok;
}

// Creates the directory if needed and then really creates and removes a probe file, since only the
// attempt shows whether the file system accepts one. Throws SetupError with the reason otherwise.
void check_can_create_files_in(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw SetupError("cannot create results directory " + directory + ": " + error.message());
    }
    const std::string probe = private_name(directory + "/.write-check");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        throw SetupError("cannot write in results directory " + directory + ": " + std::strerror(errno));
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

// The radius a complete run file of n centres holds; NaN when it is not one.
double radius_held(const std::string& path, int n) {
    std::ifstream in(path);
    std::string time_label, radius_label;
    double seconds = 0.0, radius = 0.0;
    // These labels and their order mirror write_run_file; change both together.
    if (!(in >> time_label >> seconds >> radius_label >> radius) || time_label != "Time:" || radius_label != "R:" ||
        !std::isfinite(radius)) {
        return std::nan("");
    }
    int centres = 0;
    for (double x, y; in >> x >> y;) ++centres;
    // The loop stops at the end of the file or at the first text that is no number. Only the
    // former, with exactly n centres, counts as complete.
    return centres == n && in.eof() ? radius : std::nan("");
}

// True when `name` is "<prefix><digits>.txt".
bool is_interim_name(const std::string& name, const std::string& prefix) {
    // With prefix "coast_5_", "coast_5_3.txt" matches, but "coast_5_3_0.250000.txt" does not, so
    // finished files are not renamed again. The prefix must end in '_': it then cannot overlap
    // ".txt", and the length below cannot wrap around.
    if (!name.starts_with(prefix) || !name.ends_with(".txt")) return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

// A temporary file of a process of this machine that has ended.
bool is_stale_temporary(const std::string& name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos) return false;
    const std::string owner = name.substr(mark + std::strlen(kTemporaryMark));
    // The fields are split from the back: "box-412-99" gives thread 99, process 412 and host
    // "box".
    const std::size_t thread_dash = owner.rfind('-');
    if (thread_dash == std::string::npos || thread_dash == 0) return false;
    const std::size_t pid_dash = owner.rfind('-', thread_dash - 1);
    // A process number means nothing on another machine, so files of other hosts are left alone.
    if (pid_dash == std::string::npos || owner.substr(0, pid_dash) != host_name()) return false;
    const std::string pid_text = owner.substr(pid_dash + 1, thread_dash - pid_dash - 1);
    if (pid_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long pid = std::stol(pid_text);
    // Signal 0 only asks whether the process exists. ESRCH alone proves that it has ended; a
    // refusal for lack of permission means it is alive. This process's own files are spared
    // because another of its threads may be writing them.
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void remove_stale_temporaries(const std::string& directory) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (is_stale_temporary(entry.path().filename().string())) ::unlink(entry.path().c_str());
    }
}

}  // namespace

ResultFiles::ResultFiles(std::string results_dir, std::string region, CoordinateMap map)
    : mResultsDir(std::move(results_dir)), mRegion(std::move(region)), mMap(std::move(map)) {}

std::string ResultFiles::region_directory() const { return mResultsDir + "/" + mRegion; }

std::string ResultFiles::circles_directory(int n) const { return region_directory() + "/" + std::to_string(n); }

// Failures are tallied rather than thrown, so a failed write does not by itself end the search.
void ResultFiles::count(bool ok) const {
    if (!ok) ++mFailures;
}

// The interim name ends in the bare run number, the pattern by which recover_interrupted finds it.
std::string ResultFiles::run_file_path(int n, int run) const {
    const std::string count = std::to_string(n);
    return circles_directory(n) + "/" + mRegion + "_" + count + "_" + std::to_string(run) + ".txt";
}

// Turns "coast_5_3.txt" with r = 0.25 into "coast_5_3_0.250000.txt". r must already be in file
// units, and the last four characters are dropped without a check that they are ".txt".
std::string final_run_file_path(const std::string& path, double r) {
    std::ostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    out << path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) << "_" << r << ".txt";
    return out.str();
}

// "a.txt" with number 2 becomes "a-2.txt"; a path without the extension is kept whole and gains
// it.
std::string numbered_path(const std::string& path, int number) {
    const std::string stem = path.ends_with(".txt") ? path.substr(0, path.size() - 4) : path;
    return stem + "-" + std::to_string(number) + ".txt";
}

// Replaces the whole file on each call, so it can be repeated for the same path as the run
// improves.
bool ResultFiles::write_run_file(const std::vector<Point>& points, double r, double seconds,
                                 const std::string& path) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << "Time: " << seconds << "\n";
    out << "R: " << mMap.length_to_file(r) << "\n";
    write_centres(out, points, mMap);
    const bool ok = replace_file(path, out.str());
    count(ok);
    return ok;
}

// Takes the radius in solver units. An empty result means the file could not be renamed, and the
// failure has been counted.
std::string ResultFiles::rename_run_file(const std::string& path, double r) const {
    std::string final_name = rename_to_free_name(path, final_run_file_path(path, mMap.length_to_file(r)));
    count(!final_name.empty());
    return final_name;
}

void ResultFiles::log(int n, int run, double r, double time) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << run << " " << mMap.length_to_file(r) << " " << time << "\n";
    count(append_line(circles_directory(n) + "/log.txt", out.str()));
}

// The file is named after the number of points alone and is replaced without a look at its old
// content, so the caller must decide that this solution is the better one.
void ResultFiles::write_best(const std::vector<Point>& points, double r) const {
    std::ostringstream out = text_with_precision(kResultDigits);
    out << points.size() << "   " << mMap.length_to_file(r) << "\n";
    write_centres(out, points, mMap);
    count(replace_file(region_directory() + "/" + std::to_string(points.size()) + ".txt", out.str()));
}

void ResultFiles::append_summary(int n, double best_radius, double mean_radius, double worst_radius,
                                 double radius_deviation, double mean_seconds) const {
    std::ostringstream out = text_with_precision(10);
    // The radii and their deviation are all in solver units and need the same conversion; the
    // seconds do not.
    const auto file = [this](double length) { return mMap.length_to_file(length); };
    out << n << " " << file(best_radius) << " " << file(mean_radius) << " " << file(worst_radius) << " "
        << file(radius_deviation) << " " << mean_seconds << "\n";
    count(append_line(region_directory() + "/ResultSummary.txt", out.str()));
}

// Gives the number a reader gets back from a result file: "%g" with kResultDigits prints what the
// streams above print.
double as_written(double x) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*g", kResultDigits, x);
    return std::strtod(text.data(), nullptr);
}

std::vector<Point> as_written(const std::vector<Point>& points) {
    std::vector<Point> written;
    written.reserve(points.size());
    for (const Point& p : points) written.emplace_back(as_written(p.x), as_written(p.y));
    return written;
}

// Gives a value of kResultDigits digits that is not below r, for a radius that must not shrink
// when written. If kResultDigits were 4, r = 0.123446 would print as 1.234e-01, which is too
// small; its digits 1234 become 1235, and 1235e-4 reads as 0.1235.
double rounded_up_as_written(double r) {
    const double nearest = as_written(r);
    // NaN and the infinities have no digits to raise, so they leave here.
    if (!std::isfinite(r) || nearest >= r) return nearest;
    // One unit more in the last digit of the mantissa d.ddd...e<exponent>.
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*e", kResultDigits - 1, r);
    char* exponent_text = std::strchr(text.data(), 'e');
    const int exponent = std::atoi(exponent_text + 1);
    *exponent_text = '\0';
    // The point stands at index 1, or at 2 after a minus sign. For a negative r, up means towards
    // zero, hence one less in magnitude.
    const std::string mantissa = std::string(text.data()).erase(r < 0 ? 2 : 1, 1);
    const long long digits = std::llabs(std::stoll(mantissa)) + (r < 0 ? -1 : 1);
    // A carry needs no special case: 9.999 gives 10000e-3 before the exponent is added. The digits
    // must fit a long long, so kResultDigits may not exceed 18.
    std::snprintf(text.data(), text.size(), "%s%llde%d", r < 0 ? "-" : "", digits, exponent - (kResultDigits - 1));
    return std::strtod(text.data(), nullptr);
}

// Divides by n, not n - 1: for 1 and 3 the mean is 2 and the result 1. `a` must hold at least n
// values, and n = 0 gives NaN.
double deviation(const std::vector<double>& a, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += a[i];
    const double mean = sum / n;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) squares += (a[i] - mean) * (a[i] - mean);
    return std::sqrt(squares / n);
}

void ResultFiles::check_writable(int n) const {
    check_can_create_files_in(region_directory());
    check_can_create_files_in(circles_directory(n));
}

// Call this before the start writes run files of its own for n, since their interim names would
// match as well.
void ResultFiles::recover_interrupted(int n) const {
    const std::string directory = circles_directory(n);
    remove_stale_temporaries(directory);
    remove_stale_temporaries(region_directory());
    const std::string prefix = mRegion + "_" + std::to_string(n) + "_";
    std::error_code error;
    // Names are gathered before anything is renamed, because renaming during the walk could make
    // entries appear twice or not at all.
    std::vector<std::string> interim;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && is_interim_name(name, prefix)) interim.push_back(entry.path().string());
    }
    for (const std::string& path : interim) {
        const double radius = radius_held(path, n);
        // The radius read back is already in file units, so it is not converted again. An
        // incomplete file is kept under a name that no longer matches the interim pattern, so the
        // next start passes it by.
        const std::string target = std::isnan(radius) ? path.substr(0, path.size() - 4) + "_unreadable.txt"
                                                      : final_run_file_path(path, radius);
        const std::string name = rename_to_free_name(path, target);
        count(!name.empty());
        if (!name.empty()) report("an interrupted start left " + path + ", now " + name);
    }
}

}  // namespace polycover
