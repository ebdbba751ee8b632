#include "problem/region.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>

#include "problem/random.h"
#include "problem/setup_error.h"
#include "problem/state.h"

namespace polycover {

namespace {

// Why the last extraction from `in` failed.
const char* read_failure(const std::istream& in) {
    return in.eof() ? "the file ends" : "the text there is not a readable number";
}

void warn(const std::string& source, int record, const std::string& what) {
    std::cerr << "polycover: warning: " << source << ": record " << record << ": " << what
              << "; reading stops here, the records before it are kept\n";
}

// Reads records until a tag or count cannot be read. A 'C' or 'H' record
// takes effect only once all its coordinates are read, so a cut-off record
// adds nothing.
void read_records(std::istream& in, const std::string& source, Polygon& border,
                  std::vector<Polygon>& holes) {
    for (int record = 1;; ++record) {
        char tag;
        if (!(in >> tag)) return;
        int count;
        if (!(in >> count)) {
            warn(source, record, std::string("tag '") + tag + "' has no readable vertex count (" +
                                     read_failure(in) + ")");
            return;
        }
        if (tag != 'C' && tag != 'H') continue;
        Polygon vertices;
        for (int i = 0; i < count; ++i) {
            double x, y;
            if (!(in >> x >> y)) {
                warn(source, record,
                     std::string("'") + tag + "' record of " + std::to_string(count) +
                         " vertices is dropped: vertex " + std::to_string(i + 1) +
                         " cannot be read (" + read_failure(in) + ")");
                return;
            }
            vertices.emplace_back(x, y);
        }
        if (tag == 'C') {
            border.insert(border.end(), vertices.begin(), vertices.end());
        } else {
            holes.push_back(std::move(vertices));
        }
    }
}

void set_bounding_box(const Polygon& polygon) {
    x_min = y_min = std::numeric_limits<double>::infinity();
    x_max = y_max = -std::numeric_limits<double>::infinity();
    for (const Point& p : polygon) {
        x_max = std::max(x_max, p.x);
        x_min = std::min(x_min, p.x);
        y_max = std::max(y_max, p.y);
        y_min = std::min(y_min, p.y);
    }
}

double signed_area(const Polygon& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        twice += polygon[i].getDet(polygon[(i + 1) % polygon.size()]);
    }
    return twice / 2.0;
}

// Rejection sampling needs a border with interior. The area is compared with
// that of the bounding box so that collinear vertices, whose computed area
// is only rounding noise, count as enclosing nothing at any scale.
void check_border(const Polygon& polygon, const std::string& source) {
    if (polygon.size() < 3) {
        throw SetupError("region file " + source + ": the border has " +
                         std::to_string(polygon.size()) +
                         " vertices, at least three are needed");
    }
    const double box_area = (x_max - x_min) * (y_max - y_min);
    if (!(std::abs(signed_area(polygon)) > 1e-12 * box_area)) {
        throw SetupError("region file " + source + ": the border encloses no area");
    }
}

// `error` is the errno of the failed call, 0 when the library set none.
[[noreturn]] void unreadable(const std::string& source, const std::string& what, int error) {
    std::cout << "ERROR" << std::endl;
    throw SetupError("cannot " + what + " region file " + source +
                     (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
}

}  // namespace

std::string region_file_path(const std::string& region) {
    return DATA_DIR + "/" + region + ".txt";
}

void input_files(Polygon& border, std::vector<Polygon>& holes, const std::string& region) {
    const std::string path = region_file_path(region);
    errno = 0;
    std::ifstream in(path);
    if (!in.is_open()) unreadable(path, "open", errno);
    border.clear();
    holes.clear();
    errno = 0;
    read_records(in, path, border, holes);
    if (in.bad()) unreadable(path, "read", errno);
    set_bounding_box(border);
    check_border(border, path);
}

std::vector<Point> generate_points(int n) {
    MinStdRandom rng(next_seed());
    std::vector<Point> points;
    while (static_cast<int>(points.size()) < n) {
        const double x = rng.uniform(x_min, x_max);
        const double y = rng.uniform(y_min, y_max);
        const Point candidate(x, y);
        if (!candidate.is_in_polygon(border)) continue;
        const bool in_hole = std::any_of(holes.begin(), holes.end(), [&](const Polygon& hole) {
            return candidate.is_in_polygon(hole);
        });
        if (!in_hole) points.push_back(candidate);
    }
    return points;
}

}  // namespace polycover
