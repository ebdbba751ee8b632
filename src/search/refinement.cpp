#include "search/refinement.h"

#include <glpk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "certify/covering_certificate.h"
#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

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

std::vector<std::array<Point, 2>> region_edges(const Region& region) {
    std::vector<std::array<Point, 2>> edges;
    const auto add_ring = [&edges](const Polygon& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) edges.push_back({ring[i], ring[(i + 1) % ring.size()]});
    };
    add_ring(region.border());
    for (const Polygon& hole : region.holes()) add_ring(hole);
    return edges;
}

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
    explicit Refinement(const Region& region) : region_(region), certifier_(region), edges_(region_edges(region)) {
        for (const Point& p : region.border()) extent_ = std::max({extent_, std::fabs(p.x), std::fabs(p.y), 1e-300});
    }

    // The certified radius, infinite for a placement that is not legal.
    double certified(const std::vector<Point>& centres) {
        const Certificate certificate = certifier_.certify(centres);
        if (region_.constrained() && !certificate.outside.empty()) return std::numeric_limits<double>::infinity();
        return certificate.radius;
    }

    std::vector<Critical> critical_points(const std::vector<Point>& centres, const std::vector<Point>& constructed,
                                          double radius, double trust) {
        std::vector<Critical> critical;
        const auto examine = [&](Point p, bool region_vertex) {
            const double tie = region_vertex ? kTie * extent_ : std::max(kTie * extent_, kTieReach * trust);
            std::vector<std::pair<double, std::size_t>> by_distance;
            for (std::size_t i = 0; i < centres.size(); ++i) {
                by_distance.emplace_back(std::hypot(p.x - centres[i].x, p.y - centres[i].y), i);
            }
            std::sort(by_distance.begin(), by_distance.end());
            const double window = std::max(kActiveWindow * radius, 2 * kTieReach * trust);
            if (by_distance.front().first < radius - window) return;
            std::vector<std::size_t> tied;
            for (const auto& [d, i] : by_distance) {
                if (d <= by_distance.front().first + tie && tied.size() < kMostTied) tied.push_back(i);
            }
            if (region_vertex) {
                for (std::size_t i : tied) critical.push_back({Critical::Kind::vertex, {i, i, i}, p, p});
                return;
            }
            for (std::size_t x = 0; x < tied.size(); ++x) {
                for (std::size_t y = x + 1; y < tied.size(); ++y) {
                    for (std::size_t z = y + 1; z < tied.size(); ++z) {
                        critical.push_back({Critical::Kind::circumcircle, {tied[x], tied[y], tied[z]}, p, p});
                    }
                    for (const auto& [a, b] : edges_) {
                        if (distance_to_segment(a, b, p) > tie) continue;
                        critical.push_back({Critical::Kind::edge_bisector, {tied[x], tied[y], tied[x]}, a, b});
                    }
                }
            }
        };
        for (const Point& p : certifier_.region_vertices()) examine(p, true);
        for (const Point& p : constructed) examine(p, false);
        return critical;
    }

    // The step within the trust region that minimises the largest linearised
    // critical distance; empty when the linear program has no solution. The
    // program is posed in units of the trust radius, relative to the largest
    // critical distance, so that its numbers are of order one whatever the
    // step: the LP solver's tolerances are absolute.
    std::optional<std::vector<Point>> step(const std::vector<Point>& centres, const std::vector<Critical>& critical,
                                           double trust) {
        const int n = static_cast<int>(centres.size());
        const int columns = 2 * n + 1;
        const std::unique_ptr<glp_prob, void (*)(glp_prob*)> lp(glp_create_prob(), glp_delete_prob);
        glp_set_obj_dir(lp.get(), GLP_MIN);
        glp_add_cols(lp.get(), columns);
        for (int j = 1; j <= 2 * n; ++j) glp_set_col_bnds(lp.get(), j, GLP_DB, -1.0, 1.0);
        glp_set_col_bnds(lp.get(), columns, GLP_FR, 0.0, 0.0);
        glp_set_obj_coef(lp.get(), columns, 1.0);

        std::vector<int> row_index{0}, column_index{0};
        std::vector<double> entries{0.0};
        const double h = kDifferenceStep * extent_;
        std::vector<Point> moved = centres;
        double largest = 0.0;
        for (const Critical& c : critical) largest = std::max(largest, value(c, centres));
        for (const Critical& c : critical) {
            const double slack = (largest - value(c, centres)) / trust;
            std::vector<std::pair<int, double>> gradient;
            double gradient_norm = 0.0;
            std::array<std::size_t, 3> involved = c.centre;
            std::sort(involved.begin(), involved.end());
            const auto last = std::unique(involved.begin(), involved.end());
            for (auto it = involved.begin(); it != last; ++it) {
                for (int axis = 0; axis < 2; ++axis) {
                    double& coordinate = axis == 0 ? moved[*it].x : moved[*it].y;
                    const double original = coordinate;
                    coordinate = original + h;
                    const double up = value(c, moved);
                    coordinate = original - h;
                    const double down = value(c, moved);
                    coordinate = original;
                    const double derivative = (up - down) / (2 * h);
                    gradient.emplace_back(static_cast<int>(2 * *it) + axis + 1, derivative);
                    gradient_norm += std::fabs(derivative);
                }
            }
            // The most active point binds the bound below -2 at worst (its
            // gradient has norm 1 per centre): a point whose slack exceeds its
            // gradient's reach beyond that can never bind in this region.
            if (!std::isfinite(slack) || slack > gradient_norm + 2 * kMostTied + 1) continue;
            const int row = glp_add_rows(lp.get(), 1);
            glp_set_row_bnds(lp.get(), row, GLP_UP, 0.0, slack);
            for (const auto& [column, derivative] : gradient) {
                row_index.push_back(row);
                column_index.push_back(column);
                entries.push_back(derivative);
            }
            row_index.push_back(row);
            column_index.push_back(columns);
            entries.push_back(-1.0);
        }
        glp_load_matrix(lp.get(), static_cast<int>(entries.size()) - 1, row_index.data(), column_index.data(),
                        entries.data());
        glp_smcp parameters;
        glp_init_smcp(&parameters);
        parameters.msg_lev = GLP_MSG_OFF;
        if (glp_simplex(lp.get(), &parameters) != 0 || glp_get_status(lp.get()) != GLP_OPT) return std::nullopt;
        for (int i = 0; i < n; ++i) {
            moved[static_cast<std::size_t>(i)].x += trust * glp_get_col_prim(lp.get(), 2 * i + 1);
            moved[static_cast<std::size_t>(i)].y += trust * glp_get_col_prim(lp.get(), 2 * i + 2);
        }
        return moved;
    }

    std::optional<Covering> run(std::vector<Point> centres, const std::function<bool()>& stop_requested) {
        const double start = certified(centres);
        if (!std::isfinite(start)) return std::nullopt;
        double radius = start;
        double trust = kFirstTrust * extent_;
        std::vector<Point> constructed = certifier_.constructed_vertices(centres);
        for (int steps = 0; steps < kMostSteps && trust > kSmallestTrust * extent_; ++steps) {
            // A step of many centres is a linear program of their every
            // coordinate: at a stop the run keeps what is certified so far.
            if (stop_requested()) break;
            const std::vector<Critical> critical = critical_points(centres, constructed, radius, trust);
            if (critical.empty()) break;
            const std::optional<std::vector<Point>> moved = step(centres, critical, trust);
            const double moved_radius = moved ? certified(*moved) : std::numeric_limits<double>::infinity();
            if (moved_radius < radius) {
                centres = *moved;
                radius = moved_radius;
                trust *= 2;
                constructed = certifier_.constructed_vertices(centres);
            } else {
                trust /= 4;
            }
        }
        if (!(radius < start)) return std::nullopt;
        return Covering{std::move(centres), radius};
    }

private:
    const Region& region_;
    CoveringCertifier certifier_;
    std::vector<std::array<Point, 2>> edges_;
    double extent_ = 0.0;
};

}  // namespace

std::optional<Covering> refine_placement(const Region& region, const std::vector<Point>& centres,
                                         const std::function<bool()>& stop_requested) {
    const ThreadLpEnvironment environment;
    try {
        Refinement refinement(region);
        return refinement.run(centres, stop_requested);
    } catch (const CertificateError&) {
        return std::nullopt;
    }
}

}  // namespace polycover
