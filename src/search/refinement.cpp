#include "search/refinement.h"

#include <glpk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "certify/covering_certificate.h"
#include "geometry/nearest_centres.h"
#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// Points whose nearest-centre distance is this close (relative) to the
// largest take part in a step, and all that could reach the largest within
// the trust region, where a distance changes by kTieReach times its radius.
constexpr double kActiveWindow = 1e-4;
// Distances from a vertex to centres that agree this closely (relative to
// the extent) make the vertex equidistant from those centres; a vertex this
// close to an edge lies on it. Near a constructed vertex, centres whose
// distances could come to agree within the trust region (they change by at
// most kTieReach times its radius) are taken as tied too: the cells'
// structure may change there within the step (as when four centres become
// cocircular at the optimum), and each possible structure gets its points.
constexpr double kTie = 1e-9;
constexpr double kTieReach = 3.0;
constexpr std::size_t kMostTied = 6;
constexpr int kMostSteps = 2000;
// Every step certifies every centre, so the steps are bounded by the
// centres they certify in all (and never fewer than kFewestSteps): the
// whole refinement then costs about as much at any number of centres.
constexpr double kCertifiedCentres = 2e5;
constexpr int kFewestSteps = 20;
// A step moves only the centres of the most active points, at most this
// many: the simplex's time grows faster than its program's size, and near a
// minimax optimum of many centres most of their points are active.
constexpr std::size_t kMostMoved = 256;
// A degenerate program can stall the simplex; it gives up after this many
// iterations per row and column, and the step counts as failed.
constexpr int kIterationsPerSize = 50;
constexpr double kFirstTrust = 1e-3;      // relative to the extent
constexpr double kSmallestTrust = 1e-16;  // relative to the extent
constexpr double kDifferenceStep = 1e-6;  // relative to the extent

// One critical point as a function of the centres: a region vertex's
// distance from centre i, the distance from i of the point of edge a-b
// equidistant from i and j, or the radius of the circle through i, j and k.
struct Critical {
    enum class Kind { vertex, edge_bisector, circumcircle } kind;
    std::array<std::size_t, 3> centre;
    Point a, b;
};

double value(const Critical& critical, const std::vector<Point>& c) {
    const Point& ci = c[critical.centre[0]];
    switch (critical.kind) {
    case Critical::Kind::vertex: return std::hypot(critical.a.x - ci.x, critical.a.y - ci.y);
    case Critical::Kind::edge_bisector: {
        const Point& cj = c[critical.centre[1]];
        const Point d = critical.b - critical.a;
        const Point w = cj - ci;
        const double s = (cj.dot(cj) - ci.dot(ci) - 2 * w.dot(critical.a)) / (2 * w.dot(d));
        const Point p = critical.a + s * d;
        return std::hypot(p.x - ci.x, p.y - ci.y);
    }
    case Critical::Kind::circumcircle: {
        const Point u = c[critical.centre[1]] - ci;
        const Point v = c[critical.centre[2]] - ci;
        const double det = 2 * u.det(v);
        const double ux = (v.y * u.dot(u) - u.y * v.dot(v)) / det;
        const double uy = (u.x * v.dot(v) - v.x * u.dot(u)) / det;
        return std::hypot(ux, uy);
    }
    }
    return std::numeric_limits<double>::infinity();
}

// The region's edges in a spatial index of their boxes, so that a point
// finds the edges it lies on without a scan of all of them.
class EdgeIndex {
public:
    explicit EdgeIndex(const Region& region) {
        const auto add_ring = [this](const Polygon& ring) {
            for (std::size_t i = 0; i < ring.size(); ++i) edges_.push_back({ring[i], ring[(i + 1) % ring.size()]});
        };
        region.for_each_ring([&](const Polygon& ring, bool) { add_ring(ring); });
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < edges_.size(); ++i) {
            const auto& [a, b] = edges_[i];
            entries.emplace_back(Box(IndexPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                     IndexPoint(std::max(a.x, b.x), std::max(a.y, b.y))),
                                 i);
        }
        index_ = decltype(index_)(entries.begin(), entries.end());
    }

    // The edges at most `reach` from p, in the order of the rings.
    std::vector<std::array<Point, 2>> near(Point p, double reach) const {
        std::vector<Entry> found;
        index_.query(bgi::intersects(Box(IndexPoint(p.x - 2 * reach, p.y - 2 * reach),
                                         IndexPoint(p.x + 2 * reach, p.y + 2 * reach))),
                     std::back_inserter(found));
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.second < b.second; });
        std::vector<std::array<Point, 2>> edges;
        for (const Entry& entry : found) {
            const auto& [a, b] = edges_[entry.second];
            if (distance_to_segment(a, b, p) <= reach) edges.push_back(edges_[entry.second]);
        }
        return edges;
    }

private:
    using IndexPoint = bg::model::point<double, 2, bg::cs::cartesian>;
    using Box = bg::model::box<IndexPoint>;
    using Entry = std::pair<Box, std::size_t>;

    std::vector<std::array<Point, 2>> edges_;
    bgi::rtree<Entry, bgi::rstar<16>> index_;
};

// A linearised critical distance: its slack below the largest, in units of
// the trust radius, and its gradient by coordinate (2 i for centre i's x,
// 2 i + 1 for its y).
struct Derivative {
    std::size_t coordinate;
    double value;
};

struct LinearRow {
    double slack;
    std::vector<Derivative> gradient;
};

// The LP library keeps an environment per thread until it is freed. No
// other code uses the library, and every program of a refinement is deleted
// when the refinement ends, so the environment is freed with it.
struct ThreadLpEnvironment {
    ThreadLpEnvironment() = default;
    ThreadLpEnvironment(const ThreadLpEnvironment&) = delete;
    ThreadLpEnvironment& operator=(const ThreadLpEnvironment&) = delete;
    ~ThreadLpEnvironment() { glp_free_env(); }
};

class Refinement {
public:
    Refinement(const Region& region, std::size_t fixed)
        : region_(region), fixed_(fixed), certifier_(region), edges_(region) {
        for (const RegionPart& part : region.parts()) {
            for (const Point& p : part.border) extent_ = std::max({extent_, std::fabs(p.x), std::fabs(p.y), 1e-300});
        }
    }

    // The certificate, its radius infinite for a placement that is not legal.
    Certificate certified(const std::vector<Point>& centres) {
        Certificate certificate = certifier_.certify(centres);
        if (region_.constrained() && !certificate.outside.empty()) {
            certificate.radius = std::numeric_limits<double>::infinity();
        }
        return certificate;
    }

    std::vector<Critical> critical_points(const std::vector<Point>& centres, const std::vector<Point>& constructed,
                                          double radius, double trust) {
        std::vector<Critical> critical;
        const NearestCentres nearest(centres);
        const double window = std::max(kActiveWindow * radius, 2 * kTieReach * trust);
        const auto examine = [&](Point p, bool region_vertex) {
            const double tie = region_vertex ? kTie * extent_ : std::max(kTie * extent_, kTieReach * trust);
            const double least = nearest.distance(p);
            if (least < radius - window) return;
            std::vector<std::size_t> tied;
            for (const CentreDistance& near : nearest.within(p, least + tie)) {
                if (tied.size() < kMostTied) tied.push_back(near.centre);
            }
            if (region_vertex) {
                for (std::size_t i : tied) critical.push_back({Critical::Kind::vertex, {i, i, i}, p, p});
                return;
            }
            const std::vector<std::array<Point, 2>> edges = edges_.near(p, tie);
            for (std::size_t x = 0; x < tied.size(); ++x) {
                for (std::size_t y = x + 1; y < tied.size(); ++y) {
                    for (std::size_t z = y + 1; z < tied.size(); ++z) {
                        critical.push_back({Critical::Kind::circumcircle, {tied[x], tied[y], tied[z]}, p, p});
                    }
                    for (const auto& [a, b] : edges) {
                        critical.push_back({Critical::Kind::edge_bisector, {tied[x], tied[y], tied[x]}, a, b});
                    }
                }
            }
        };
        for (const Point& p : certifier_.region_vertices()) examine(p, true);
        for (const Point& p : constructed) examine(p, false);
        return critical;
    }

    // The linearised critical distances that could bind within the trust
    // region, by central differences.
    std::vector<LinearRow> linear_rows(const std::vector<Point>& centres, const std::vector<Critical>& critical,
                                       double trust) const {
        const double h = kDifferenceStep * extent_;
        std::vector<Point> moved = centres;
        double largest = 0.0;
        for (const Critical& c : critical) largest = std::max(largest, value(c, centres));
        std::vector<LinearRow> rows;
        for (const Critical& c : critical) {
            LinearRow row{(largest - value(c, centres)) / trust, {}};
            double gradient_norm = 0.0;
            std::array<std::size_t, 3> involved = c.centre;
            std::sort(involved.begin(), involved.end());
            const auto last = std::unique(involved.begin(), involved.end());
            for (auto it = involved.begin(); it != last; ++it) {
                if (*it < fixed_) continue;
                for (std::size_t axis = 0; axis < 2; ++axis) {
                    double& coordinate = axis == 0 ? moved[*it].x : moved[*it].y;
                    const double original = coordinate;
                    coordinate = original + h;
                    const double up = value(c, moved);
                    coordinate = original - h;
                    const double down = value(c, moved);
                    coordinate = original;
                    const double derivative = (up - down) / (2 * h);
                    row.gradient.push_back({2 * *it + axis, derivative});
                    gradient_norm += std::fabs(derivative);
                }
            }
            // The most active point binds the bound below -2 at worst (its
            // gradient has norm 1 per centre): a point whose slack exceeds its
            // gradient's reach beyond that can never bind in this region.
            if (!std::isfinite(row.slack) || row.slack > gradient_norm + 2 * kMostTied + 1) continue;
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // The rows of the moving centres, the centres of the rows of least slack
    // (at most kMostMoved of them), each row's gradient cut to their
    // coordinates: the other centres stay, and the rows of none of the
    // moving centres do not change.
    static std::vector<LinearRow> moving_rows(std::vector<LinearRow> rows, std::size_t centre_count) {
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&rows](std::size_t a, std::size_t b) { return rows[a].slack < rows[b].slack; });
        std::vector<bool> moving(centre_count, false);
        std::size_t moving_count = 0;
        for (const std::size_t r : order) {
            std::size_t added = 0;
            for (const auto& [coordinate, derivative] : rows[r].gradient) {
                if (coordinate % 2 == 0 && !moving[coordinate / 2]) ++added;
            }
            if (moving_count + added > kMostMoved) break;
            for (const auto& [coordinate, derivative] : rows[r].gradient) moving[coordinate / 2] = true;
            moving_count += added;
        }
        std::vector<LinearRow> kept;
        for (LinearRow& row : rows) {
            std::erase_if(row.gradient, [&moving](const Derivative& d) { return !moving[d.coordinate / 2]; });
            if (!row.gradient.empty()) kept.push_back(std::move(row));
        }
        return kept;
    }

    // The step within the trust region that minimises the largest linearised
    // critical distance; empty when the linear program has no solution. The
    // program is posed in units of the trust radius, relative to the largest
    // critical distance, so that its numbers are of order one whatever the
    // step: the LP solver's tolerances are absolute. Its columns are the
    // coordinates of the moving centres, in their order, and the bound last.
    std::optional<std::vector<Point>> step(const std::vector<Point>& centres, const std::vector<Critical>& critical,
                                           double trust) const {
        const std::vector<LinearRow> rows = moving_rows(linear_rows(centres, critical, trust), centres.size());
        std::vector<int> column_of(2 * centres.size(), 0);
        for (const LinearRow& row : rows) {
            for (const auto& [coordinate, derivative] : row.gradient) column_of[coordinate] = 1;
        }
        std::vector<std::size_t> coordinate_of{0};
        for (std::size_t k = 0; k < column_of.size(); ++k) {
            if (column_of[k] == 0) continue;
            column_of[k] = static_cast<int>(coordinate_of.size());
            coordinate_of.push_back(k);
        }
        const int bound = static_cast<int>(coordinate_of.size());

        const std::unique_ptr<glp_prob, void (*)(glp_prob*)> lp(glp_create_prob(), glp_delete_prob);
        glp_set_obj_dir(lp.get(), GLP_MIN);
        glp_add_cols(lp.get(), bound);
        for (int j = 1; j < bound; ++j) glp_set_col_bnds(lp.get(), j, GLP_DB, -1.0, 1.0);
        glp_set_col_bnds(lp.get(), bound, GLP_FR, 0.0, 0.0);
        glp_set_obj_coef(lp.get(), bound, 1.0);
        if (!rows.empty()) glp_add_rows(lp.get(), static_cast<int>(rows.size()));
        std::vector<int> row_index{0}, column_index{0};
        std::vector<double> entries{0.0};
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            glp_set_row_bnds(lp.get(), row, GLP_UP, 0.0, rows[r].slack);
            for (const auto& [coordinate, derivative] : rows[r].gradient) {
                row_index.push_back(row);
                column_index.push_back(column_of[coordinate]);
                entries.push_back(derivative);
            }
            row_index.push_back(row);
            column_index.push_back(bound);
            entries.push_back(-1.0);
        }
        glp_load_matrix(lp.get(), static_cast<int>(entries.size()) - 1, row_index.data(), column_index.data(),
                        entries.data());
        glp_smcp parameters;
        glp_init_smcp(&parameters);
        parameters.msg_lev = GLP_MSG_OFF;
        parameters.it_lim = kIterationsPerSize * (static_cast<int>(rows.size()) + bound);
        if (glp_simplex(lp.get(), &parameters) != 0 || glp_get_status(lp.get()) != GLP_OPT) return std::nullopt;
        std::vector<Point> moved = centres;
        for (int j = 1; j < bound; ++j) {
            const std::size_t k = coordinate_of[static_cast<std::size_t>(j)];
            (k % 2 == 0 ? moved[k / 2].x : moved[k / 2].y) += trust * glp_get_col_prim(lp.get(), j);
        }
        return moved;
    }

    std::optional<Covering> run(std::vector<Point> centres, const std::function<bool()>& stop_requested) {
        Certificate certificate = certified(centres);
        const double start = certificate.radius;
        if (!std::isfinite(start)) return std::nullopt;
        double radius = start;
        double trust = kFirstTrust * extent_;
        std::vector<Point> constructed = std::move(certificate.constructed);
        const int most_steps = std::clamp(static_cast<int>(kCertifiedCentres / static_cast<double>(centres.size())),
                                          kFewestSteps, kMostSteps);
        for (int steps = 0; steps < most_steps && trust > kSmallestTrust * extent_; ++steps) {
            // At a stop the run keeps what is certified so far.
            if (stop_requested()) break;
            const std::vector<Critical> critical = critical_points(centres, constructed, radius, trust);
            if (critical.empty()) break;
            const std::optional<std::vector<Point>> moved = step(centres, critical, trust);
            if (moved) certificate = certified(*moved);
            if (moved && certificate.radius < radius) {
                centres = *moved;
                radius = certificate.radius;
                trust *= 2;
                constructed = std::move(certificate.constructed);
            } else {
                trust /= 4;
            }
        }
        if (!(radius < start)) return std::nullopt;
        return Covering{std::move(centres), radius};
    }

private:
    const Region& region_;
    // The leading fixed sites, which no step moves.
    std::size_t fixed_;
    CoveringCertifier certifier_;
    EdgeIndex edges_;
    double extent_ = 0.0;
};

}  // namespace

std::optional<Covering> refine_placement(const Region& region, const std::vector<Point>& centres,
                                         const std::function<bool()>& stop_requested, std::size_t fixed) {
    const ThreadLpEnvironment environment;
    try {
        Refinement refinement(region, fixed);
        return refinement.run(centres, stop_requested);
    } catch (const CertificateError&) {
        return std::nullopt;
    }
}

}  // namespace polycover
