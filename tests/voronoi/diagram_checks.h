#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/half_plane_oracle.h"
#include "geometry/point.h"
#include "voronoi/box.h"
#include "voronoi/voronoi_diagram.h"
#include "voronoi/voronoi_sweep.h"

namespace polycover {

namespace voronoi_test {

struct Built {
    VoronoiDiagram diagram;
    bool closed;
};

inline Built build(const std::vector<Point>& points, Box box) {
    VoronoiSweep sweep;
    sweep.construct(points);
    const bool closed = sweep.close_against_box(box);
    return {sweep.take_diagram(), closed};
}

using oracle::clip_below;
using oracle::signed_area;

inline double box_area(const Box& box) { return (box.right - box.left) * (box.top - box.bottom); }

inline Polygon box_polygon(const Box& box) {
    return {{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}};
}

// Area of the cell of sites[i] within box, by cutting the box with the
// bisector towards every other site.
inline double brute_force_cell_area(const std::vector<Point>& sites, std::size_t i, const Box& box) {
    Polygon cell = box_polygon(box);
    const long double xi = sites[i].x, yi = sites[i].y;
    for (std::size_t j = 0; j < sites.size(); ++j) {
        if (j == i) continue;
        const long double xj = sites[j].x, yj = sites[j].y;
        cell = clip_below(cell, 2 * (xj - xi), 2 * (yj - yi), xj * xj + yj * yj - xi * xi - yi * yi);
    }
    return signed_area(cell);
}

// The part of box within the square that far-reaching cells are cut to.
inline Box within_far_cell_limit(const Box& box) {
    return Box{std::max(box.left, -kFarCellLimit), std::max(box.bottom, -kFarCellLimit),
               std::min(box.right, kFarCellLimit), std::min(box.top, kFarCellLimit)};
}

// The origins of the half-edges of cell i's loop, read from the records
// themselves: the cell as the sweep built it, before extraction skips close
// vertices or cuts it to the square. The loop must be closed (see
// has_consistent_loops).
inline Polygon boundary_loop(const VoronoiDiagram& diagram, std::uint64_t i) {
    Polygon loop;
    const VoronoiDiagram::HalfEdge* start = diagram.cell(i)->outer_component;
    const VoronoiDiagram::HalfEdge* h = start;
    do {
        loop.push_back(h->origin->point);
        h = h->next;
    } while (h != start);
    return loop;
}

// The box after closing: every corner and crossing lies on it and every
// vertex within it.
inline Box vertex_extent(const VoronoiDiagram& diagram) {
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& vertex : diagram.vertices()) {
        box.left = std::min(box.left, vertex.point.x);
        box.bottom = std::min(box.bottom, vertex.point.y);
        box.right = std::max(box.right, vertex.point.x);
        box.top = std::max(box.top, vertex.point.y);
    }
    return box;
}

// Every non-empty cell is one closed loop that uses each of the diagram's
// half-edges exactly once overall: next/prev inverse, shared vertex records
// between consecutive half-edges, twins mutual and reversed across two
// different cells, and the loop counter-clockwise and convex.
inline ::testing::AssertionResult has_consistent_loops(const VoronoiDiagram& diagram) {
    const std::size_t total = diagram.half_edges().size();
    std::size_t visited = 0;
    for (std::uint64_t i = 0; i < diagram.site_count(); ++i) {
        const VoronoiDiagram::Cell* cell = diagram.cell(i);
        if (cell->site != diagram.site(i) || diagram.site(i)->cell != cell) {
            return ::testing::AssertionFailure() << "site/cell link broken at " << i;
        }
        const VoronoiDiagram::HalfEdge* start = cell->outer_component;
        if (start == nullptr) continue;
        Polygon loop;
        const VoronoiDiagram::HalfEdge* h = start;
        std::size_t length = 0;
        do {
            const auto broken = [&](const char* what) {
                return ::testing::AssertionFailure() << "cell " << i << " half-edge " << length << ": " << what;
            };
            if (h->incident_face != cell) return broken("foreign face");
            if (h->origin == nullptr || h->destination == nullptr || h->next == nullptr || h->prev == nullptr) {
                return broken("open loop");
            }
            if (h->next->prev != h) return broken("next->prev mismatch");
            if (h->destination != h->next->origin) return broken("destination is not next origin");
            if (h->twin != nullptr && (h->twin->twin != h || h->twin->origin != h->destination ||
                                       h->twin->destination != h->origin || h->twin->incident_face == cell)) {
                return broken("inconsistent twin");
            }
            loop.push_back(h->origin->point);
            h = h->next;
            if (++length > total) return broken("loop does not close");
        } while (h != start);
        visited += length;
        const double scale = std::max(1.0, std::sqrt(std::fabs(signed_area(loop))));
        if (signed_area(loop) < 0.0) return ::testing::AssertionFailure() << "cell " << i << " is clockwise";
        for (std::size_t k = 0; k < loop.size(); ++k) {
            const Point& a = loop[k];
            const Point& b = loop[(k + 1) % loop.size()];
            const Point& c = loop[(k + 2) % loop.size()];
            if ((b - a).det(c - b) < -1e-9 * scale * scale) {
                return ::testing::AssertionFailure() << "cell " << i << " turns right at loop vertex " << k + 1;
            }
        }
    }
    if (visited != total) {
        return ::testing::AssertionFailure() << visited << " of " << total << " half-edges lie on cell loops";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace voronoi_test

}  // namespace polycover
