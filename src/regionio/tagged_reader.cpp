#include "regionio/tagged_reader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>

#include "regionio/printable.h"
#include "regionio/region_file.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

// Why the last extraction from `in` failed.
const char* read_failure(const std::istream& in) {
    return in.eof() ? "the file ends" : "the text there is not a readable number";
}

std::string record_warning(const std::string& source, int record, const std::string& what) {
    return source + ": record " + std::to_string(record) + ": " + what +
           "; reading stops here, the records before it are kept";
}

// Reads records until a tag or count cannot be read. A 'C' or 'H' record
// takes effect only once all its coordinates are read, so a cut-off record
// adds nothing. Returns why reading stopped early, if it did.
std::optional<std::string> read_records(std::istream& in, const std::string& source, Polygon& border,
                                        std::vector<Polygon>& holes) {
    for (int record = 1;; ++record) {
        char tag;
        if (!(in >> tag)) return std::nullopt;
        int count;
        if (!(in >> count)) {
            return record_warning(
                source, record,
                "tag '" + printable(std::string(1, tag)) + "' has no readable vertex count (" + read_failure(in) + ")");
        }
        if (count < 0) {
            return record_warning(source, record,
                                  "tag '" + printable(std::string(1, tag)) + "' has a negative vertex count (" +
                                      std::to_string(count) + ")");
        }
        if (tag != 'C' && tag != 'H') continue;
        Polygon vertices;
        for (int i = 0; i < count; ++i) {
            double x, y;
            if (!(in >> x >> y)) {
                return record_warning(source, record,
                                      std::string("'") + tag + "' record of " + std::to_string(count) +
                                          " vertices is dropped: vertex " + std::to_string(i + 1) +
                                          " cannot be read (" + read_failure(in) + ")");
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
    const std::optional<std::string> stopped = read_records(in, path, border, holes);
    if (in.bad()) throw_unreadable(path, "read", errno);
    try {
        check_border(border, path);
    } catch (const SetupError& error) {
        // A border cut short is most often why it is unusable.
        if (stopped) throw SetupError(std::string(error.what()) + " (" + *stopped + ")");
        throw;
    }
    for (Polygon& hole : holes) hole = without_redundant_vertices(std::move(hole));
    LoadedRegion loaded{Region(without_redundant_vertices(std::move(border)), std::move(holes), constrained), {}};
    if (stopped) loaded.warnings.push_back(*stopped);
    return loaded;
}

}  // namespace polycover
