#include <algorithm>
#include <cmath>
#include <compare>
#include <functional>
#include <utility>

#include "circles/cmcc.h"
#include "geometry/segment.h"

namespace polycover {

namespace {

constexpr double toler = 1e-10;

// The line through a and b parametrised by its dominant coordinate (the key):
// x when the segment is more horizontal than vertical, else y.
class KeyedLine {
public:
    KeyedLine(Point a, Point b) : mA(a), mB(b), mKeyIsX(std::fabs(a.x - b.x) > std::fabs(a.y - b.y)) {}

    double key(const Point& p) const { return mKeyIsX ? p.x : p.y; }
    Point at(double key) const {
        return mKeyIsX ? Point(key, CMCC::find_y_on_line(mA, mB, key)) : Point(CMCC::find_x_on_line(mA, mB, key), key);
    }

private:
    Point mA;
    Point mB;
    bool mKeyIsX;
};

double covering_radius(const std::vector<Point>& points, const Point& centre) {
    double radius = 0;
    for (const Point& p : points) radius = std::max(radius, p.getDistance(centre));
    return radius;
}

// One pass of the search over the points still in play.
struct Pass {
    std::vector<int> indx_to_discard;
    std::vector<Point> crits;
    // Per entry of crits: its pair, the point with the smaller projection first.
    std::vector<std::pair<int, int>> crits_pivots_indx;
    Point p0;
    Point p1;
};

}  // namespace

std::pair<Point, double> CMCC::Megiddo(Point a, Point b, std::vector<Point> subject) {
    const std::vector<Point> original_subject = subject;
    const auto answer = [&](Point centre) { return std::pair(centre, covering_radius(original_subject, centre)); };
    if (subject.empty()) return {Point(0, 0), -1};
    if (a == b) return answer(a);

    const KeyedLine line(a, b);
    const double key_a = line.key(a);
    const double key_b = line.key(b);
    int the_end_indx = -1;
    Pass pass;
    std::vector<double> keys;

    // Either drops the point nearer to the line (both project to the same
    // place) or records where on the line the two are equally far.
    const auto handle_pair = [&](int i, int j) {
        pass.p0 = coord_point_to_line(a, b, subject[i]);
        pass.p1 = coord_point_to_line(a, b, subject[j]);
        if (std::fabs(line.key(pass.p0) - line.key(pass.p1)) < toler) {
            const double d0 = dis_point_to_line(a, b, subject[i]);
            const double d1 = dis_point_to_line(a, b, subject[j]);
            pass.indx_to_discard.push_back(d1 > d0 ? i : j);
        } else {
            pass.crits.push_back(bisect_line_segment(subject[i], subject[j], a, b));
            pass.crits_pivots_indx.push_back(line.key(pass.p1) > line.key(pass.p0) ? std::pair(i, j) : std::pair(j, i));
        }
    };

    while (!subject.empty()) {
        pass.indx_to_discard.clear();
        pass.crits.clear();
        pass.crits_pivots_indx.clear();
        const int n_pairs = static_cast<int>(subject.size() / 2);
        const bool odd = subject.size() % 2 == 1;
        for (int i = 0; i < n_pairs; ++i) handle_pair(2 * i, 2 * i + 1);
        if (odd) {
            if (n_pairs == 0) return answer(coord_point_to_line_segment(a, b, coord_point_to_line(a, b, subject[0])));
            handle_pair(2 * n_pairs, 0);
        }

        Point median_point(0, 0);
        if (!pass.crits.empty()) {
            keys.clear();
            for (const Point& crit : pass.crits) keys.push_back(line.key(crit));
            // The weak order keeps the sort well defined for NaN keys.
            std::sort(keys.begin(), keys.end(), [](double l, double r) { return std::weak_order(l, r) < 0; });
            const double median = keys[keys.size() / 2];
            median_point = line.at(median);

            // The points farthest from the median point, within the tolerance.
            double gxm = 0;
            bool condition1 = true;  // all of them project above the median
            bool condition2 = true;  // all of them project below it
            std::vector<int> Iset;
            for (int j = 0; j < static_cast<int>(subject.size()); ++j) {
                const double this_one = median_point.getDistance(subject[j]);
                if (this_one - gxm > -toler) {
                    if (this_one - gxm > toler) Iset.clear();
                    gxm = this_one;
                    Iset.push_back(j);
                }
            }
            for (int j : Iset) {
                const double projected = line.key(coord_point_to_line(a, b, subject[j]));
                if (median >= projected - toler) condition1 = false;
                if (projected + toler >= median) condition2 = false;
            }

            if (condition1) {
                if (median > std::max(key_a, key_b)) {
                    the_end_indx = key_a > key_b ? 0 : 1;
                    break;
                }
                for (std::size_t k = 0; k < pass.crits.size(); ++k) {
                    if (line.key(pass.crits[k]) <= median) pass.indx_to_discard.push_back(pass.crits_pivots_indx[k].second);
                }
            } else if (condition2) {
                if (median < std::min(key_a, key_b)) {
                    the_end_indx = key_a < key_b ? 0 : 1;
                    break;
                }
                for (std::size_t k = 0; k < pass.crits.size(); ++k) {
                    if (line.key(pass.crits[k]) >= median) pass.indx_to_discard.push_back(pass.crits_pivots_indx[k].first);
                }
            } else {
                return answer(coord_point_to_line_segment(a, b, median_point));
            }
        }

        if (!pass.indx_to_discard.empty()) {
            std::vector<int>& discard = pass.indx_to_discard;
            std::sort(discard.begin(), discard.end(), std::greater<>());
            discard.erase(std::unique(discard.begin(), discard.end()), discard.end());
            for (int index : discard) subject.erase(subject.begin() + index);
            continue;
        }
        // Nothing to drop happens only for non-finite input; stop rather than
        // repeat the same pass forever.
        if (subject.size() <= 2) {
            const double d0 = dis_point_to_line(a, b, subject[0]);
            const double d1 = dis_point_to_line(a, b, subject[1]);
            return answer(coord_point_to_line_segment(a, b, d1 > d0 ? pass.p1 : pass.p0));
        }
        return answer(coord_point_to_line_segment(a, b, median_point));
    }
    if (the_end_indx < 0) return {Point(0, 0), -1};
    return answer(the_end_indx == 0 ? a : b);
}

}  // namespace polycover
