#include "geometry/nearest_centres.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace polycover {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// A centre whose std::hypot distance is at most d differs from the point by
// at most d (1 + a few roundings) in each coordinate; a box this much wider,
// and wider still by the rounding of its corners' coordinates, holds every
// such centre.
constexpr double kRoundings = 8 * std::numeric_limits<double>::epsilon();

// Nearest first, equal distances by index.
bool nearer(const CentreDistance& a, const CentreDistance& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.centre < b.centre);
}

}  // namespace

NearestCentres::NearestCentres(const std::vector<Point>& centres) : centres_(centres) {
    std::vector<Entry> entries;
    entries.reserve(centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) entries.emplace_back(IndexPoint(centres[i].x, centres[i].y), i);
    index_ = decltype(index_)(entries.begin(), entries.end());
}

double NearestCentres::distance(Point p) const {
    std::vector<Entry> nearest;
    index_.query(bgi::nearest(IndexPoint(p.x, p.y), 1), std::back_inserter(nearest));
    if (nearest.empty()) return std::numeric_limits<double>::infinity();
    // The index ranks by its own squared distances, whose rounding may put
    // another centre first that std::hypot finds a last bit farther.
    const Point first = centres_[nearest.front().second];
    const std::vector<CentreDistance> near = within(p, std::hypot(first.x - p.x, first.y - p.y));
    return near.front().distance;
}

std::vector<CentreDistance> NearestCentres::within(Point p, double reach) const {
    const double half = reach * (1 + kRoundings) + kRoundings * std::max(std::fabs(p.x), std::fabs(p.y));
    const bg::model::box<IndexPoint> box(IndexPoint(p.x - half, p.y - half), IndexPoint(p.x + half, p.y + half));
    std::vector<Entry> found;
    index_.query(bgi::intersects(box), std::back_inserter(found));
    std::vector<CentreDistance> near;
    for (const Entry& entry : found) {
        const Point c = centres_[entry.second];
        const double d = std::hypot(c.x - p.x, c.y - p.y);
        if (d <= reach) near.push_back({d, entry.second});
    }
    std::sort(near.begin(), near.end(), nearer);
    return near;
}

std::vector<CentreDistance> NearestCentres::nearest(Point p, std::size_t count) const {
    std::vector<Entry> found;
    index_.query(bgi::nearest(IndexPoint(p.x, p.y), static_cast<unsigned>(count)), std::back_inserter(found));
    std::vector<CentreDistance> near;
    near.reserve(found.size());
    for (const Entry& entry : found) {
        const Point c = centres_[entry.second];
        near.push_back({std::hypot(c.x - p.x, c.y - p.y), entry.second});
    }
    std::sort(near.begin(), near.end(), nearer);
    return near;
}

}  // namespace polycover
