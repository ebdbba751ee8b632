#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// A hexagonal lattice by the circumradius of its cells: circles of that
// radius about its points cover the plane, each its own hexagonal cell, so
// the points whose cells meet the region cover it. The lattice's rows run at
// `angle` (radians); its origin lies `offset` of the way along the two basis
// vectors (the row step and the step to the next row) from the centre of the
// region's box, so that offsets in [0, 1)^2 give every shift once.
struct HexagonalLattice {
    double angle;
    Point offset;
    double radius;
};

// The region turned so that a lattice of one angle runs along the x axis,
// ready to tell which of the lattice's points have cells meeting it. Counting
// costs the region's edges plus the lattice rows and the cells along the
// boundary, never the cells inside, so that the many lattices a start tries
// cost little at any n.
class CoveringLatticeCounter {
public:
    CoveringLatticeCounter(const Region& region, double angle);

    // The number of points of the lattice of this angle, offset and radius
    // whose cells meet the region.
    std::int64_t count(Point offset, double radius) const;
    // Those points, in the region's own coordinates, appended to `out`.
    void centres(Point offset, double radius, std::vector<Point>& out) const;

    // The radius below which n cells cannot cover the region's area.
    double area_bound_radius(std::int64_t n) const;
    // A radius beyond which no lattice is worth counting.
    double extent() const { return extent_; }
    // The region's area.
    double area() const { return area_; }

private:
    struct Edge {
        Point a;
        Point b;
    };
    // A run of consecutive points of row `row`, from index `first` to `last`.
    struct RowRun {
        std::int64_t row;
        std::int64_t first;
        std::int64_t last;
    };
    // Calls run(RowRun) for the points inside the region and point(row,
    // index) for the others whose cells meet it; false when the lattice has
    // too many rows or boundary cells to be meant for the region.
    bool visit(Point offset, double radius, const std::function<void(const RowRun&)>& run) const;

    double angle_;
    Point centre_;
    std::vector<Edge> edges_;
    double low_y_ = 0.0;
    double high_y_ = 0.0;
    double perimeter_ = 0.0;
    double area_ = 0.0;
    double extent_ = 0.0;
};

// The smallest radius, to a relative 1e-9, at which the lattice of this angle
// and offset needs at most n cells to cover the region: the bisection's upper
// end, so that its count is at most n. Infinite when no radius up to the
// region's extent does.
double covering_lattice_radius(const CoveringLatticeCounter& counter, Point offset, std::int64_t n);

}  // namespace polycover
