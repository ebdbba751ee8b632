#include "regionio/tagged_reader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>

#include "regionio/printable.h"
#include "regionio/region_file.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

// Why the last extraction from `in` failed.
const char* read_failure(const std::istream& in) {
    return in.eof() ? "the file ends" : "the text there is not a readable number";
}

[[noreturn]] void refuse_record(const std::string& source, int record, const std::string& what) {
    throw SetupError("region file " + source + ": record " + std::to_string(record) + ": " + what);
}

// Reads records until the text ends. A record that cannot be read whole
// would leave a border or hole other than the one meant, so it is refused.
void read_records(std::istream& in, const std::string& source, Polygon& border, std::vector<Polygon>& holes) {
    for (int record = 1;; ++record) {
        char tag;
        if (!(in >> tag)) return;
        int count;
        if (!(in >> count)) {
            refuse_record(source, record,
                          "tag '" + printable(std::string(1, tag)) + "' has no readable vertex count (" +
                              read_failure(in) + ")");
        }
        if (count < 0) {
            refuse_record(source, record,
                          "tag '" + printable(std::string(1, tag)) + "' has a negative vertex count (" +
                              std::to_string(count) + ")");
        }
        if (tag != 'C' && tag != 'H') continue;
        Polygon vertices;
        for (int i = 0; i < count; ++i) {
            double x, y;
            if (!(in >> x >> y)) {
                refuse_record(source, record,
                              std::string("'") + tag + "' record of " + std::to_string(count) + " vertices: vertex " +
                                  std::to_string(i + 1) + " cannot be read (" + read_failure(in) + ")");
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

double signed_area(const Polygon& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        twice += polygon[i].det(polygon[(i + 1) % polygon.size()]);
    }
    return twice / 2.0;
}

// True when some three consecutive vertices span a triangle of more than
// rounding noise: the vertices are not all on one line.
bool spans_area(const Polygon& polygon, double box_area) {
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % n];
        const Point c = polygon[(i + 2) % n];
        if (std::abs((b - a).det(c - a)) > 1e-12 * box_area) return true;
    }
    return false;
}

// Rejection sampling needs a border with interior. The area is compared with
// that of the bounding box so that collinear vertices, whose computed area
// is only rounding noise, count as enclosing nothing at any scale.
void check_border(const Polygon& polygon, const std::string& source) {
    const BoundingBox box = bounding_box(polygon);
    if (polygon.size() < 3) {
        throw SetupError("region file " + source + ": the border has " + std::to_string(polygon.size()) +
                         " vertices, at least three are needed");
    }
    const double box_area = (box.right - box.left) * (box.top - box.bottom);
    const double area = signed_area(polygon);
    if (!std::isfinite(area) || !std::isfinite(box_area)) {
        throw SetupError("region file " + source +
                         ": the border's coordinates are too large to compute with (its area overflows)");
    }
    if (!(std::abs(area) > 1e-12 * box_area)) {
        if (spans_area(polygon, box_area)) {
            throw SetupError("region file " + source +
                             ": the border encloses no area: its signed area cancels out (it crosses or retraces "
                             "itself)");
        }
        throw SetupError("region file " + source + ": the border encloses no area");
    }
}

// Editors on some systems start UTF-8 files with one; it is no record.
void skip_byte_order_mark(std::istream& in) {
    char mark[3] = {};
    if (in.read(mark, 3) && mark[0] == '\xEF' && mark[1] == '\xBB' && mark[2] == '\xBF') return;
    in.clear();
    in.seekg(0);
}

}  // namespace

std::string region_file_path(const std::string& data_dir, const std::string& name) {
    return data_dir + "/" + name + ".txt";
}

LoadedRegion read_region_file(const std::string& path, bool constrained) {
    errno = 0;
    check_regular_file(path);
    std::ifstream in(path);
    if (!in.is_open()) throw_unreadable(path, "open", errno);
    skip_byte_order_mark(in);
    Polygon border;
    std::vector<Polygon> holes;
    errno = 0;
    read_records(in, path, border, holes);
    if (in.bad()) throw_unreadable(path, "read", errno);
    check_border(border, path);
    for (Polygon& hole : holes) hole = without_redundant_vertices(std::move(hole));
    return LoadedRegion(Region(without_redundant_vertices(std::move(border)), std::move(holes), constrained));
}

}  // namespace polycover
