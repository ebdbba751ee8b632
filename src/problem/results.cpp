#include "problem/results.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "problem/setup_error.h"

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

void report_errno(const std::string& action, const std::string& path, int error) {
    std::cerr << "polycover: cannot " << action << " " << path << ": " << std::strerror(error) << "\n";
}

bool ensure_parent_directory(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) {
        std::cerr << "polycover: cannot create directory " << parent.string() << ": " << error.message() << "\n";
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
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A name beside `path` that no other process or thread writing the same path
// at the same time uses.
std::string private_name(const std::string& path) {
    return path + ".tmp" + std::to_string(::getpid()) + "-" +
           std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

// Readers of `path` see either the old or the new content, never a part.
void replace_file(const std::string& path, const std::string& text) {
    if (!ensure_parent_directory(path)) return;
    const std::string temporary = private_name(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        report_errno("create", temporary, errno);
        return;
    }
    const bool written = write_all(fd, text);
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    const int close_error = errno;
    if (!written || !closed) {
        report_errno("write", temporary, written ? close_error : write_error);
    } else if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        report_errno("replace", path, errno);
    } else {
        return;
    }
    ::unlink(temporary.c_str());
}

// One write(2) on an O_APPEND descriptor, so that a line is never split or
// interleaved with the line of another process.
void append_line(const std::string& path, const std::string& line) {
    if (!ensure_parent_directory(path)) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) {
        report_errno("open", path, errno);
        return;
    }
    const ssize_t written = ::write(fd, line.data(), line.size());
    const int write_error = errno;
    if (written < 0) {
        report_errno("append to", path, write_error);
    } else if (static_cast<std::size_t>(written) != line.size()) {
        std::cerr << "polycover: cannot append to " << path << ": only " << written << " of " << line.size()
                  << " bytes were written\n";
    }
    if (::close(fd) != 0) report_errno("close", path, errno);
}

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

}  // namespace

ResultFiles::ResultFiles(std::string results_dir, std::string region, CoordinateMap map)
    : mResultsDir(std::move(results_dir)), mRegion(std::move(region)), mMap(map) {}

std::string ResultFiles::region_directory() const { return mResultsDir + "/" + mRegion; }

std::string ResultFiles::circles_directory(int n) const { return region_directory() + "/" + std::to_string(n); }

std::string ResultFiles::run_file_path(int n, int run) const {
    const std::string count = std::to_string(n);
    return circles_directory(n) + "/" + mRegion + "_" + count + "_" + std::to_string(run) + ".txt";
}

std::string final_run_file_path(const std::string& path, double r) {
    std::ostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    out << path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) << "_" << r << ".txt";
    return out.str();
}

void ResultFiles::write_run_file(const std::vector<Point>& points, double r, double seconds,
                                 const std::string& path) const {
    std::ostringstream out = text_with_precision(15);
    out << "Time: " << seconds << "\n";
    out << "R: " << mMap.length_to_file(r) << "\n";
    write_centres(out, points, mMap);
    replace_file(path, out.str());
}

void ResultFiles::rename_run_file(const std::string& path, double r) const {
    const std::string file_new = final_run_file_path(path, mMap.length_to_file(r));
    if (std::rename(path.c_str(), file_new.c_str()) != 0) {
        report_errno("rename " + path + " to", file_new, errno);
    }
}

void ResultFiles::log(int n, int run, double r, double time) const {
    std::ostringstream out = text_with_precision(15);
    out << run << " " << mMap.length_to_file(r) << " " << time << "\n";
    append_line(circles_directory(n) + "/log.txt", out.str());
}

void ResultFiles::write_best(const std::vector<Point>& points, double r) const {
    std::ostringstream out = text_with_precision(15);
    out << points.size() << "   " << mMap.length_to_file(r) << "\n";
    write_centres(out, points, mMap);
    replace_file(region_directory() + "/" + std::to_string(points.size()) + ".txt", out.str());
}

void ResultFiles::append_summary(int n, double r_best, double r_avg, double r_worst, double sigma,
                                 double time_avg) const {
    std::ostringstream out = text_with_precision(10);
    const auto file = [this](double length) { return mMap.length_to_file(length); };
    out << n << " " << file(r_best) << " " << file(r_avg) << " " << file(r_worst) << " " << file(sigma) << " "
        << time_avg << "\n";
    append_line(region_directory() + "/ResultSummary.txt", out.str());
}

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

}  // namespace polycover
