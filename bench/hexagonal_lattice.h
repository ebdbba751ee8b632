#pragma once

// The plain-lattice covering a scale benchmark compares the solver with: one
// hexagonal lattice of circles whose regular hexagonal cells tile the plane.
// Every point of the region lies in some cell meeting the region, and a cell
// lies within its circumradius of its lattice point, so the circles of that
// radius about the lattice points of the cells meeting the region cover it.
// Kept apart from the solver's own code (only the public header's region
// types are used) so that it stays an independent yardstick.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <polycover/polycover.h>

namespace polycover::bench {

// Lattice points origin + i a1 + j a2, with a1 at `angle` and a2 at angle +
// 60 degrees, both of length sqrt(3) * radius: each cell is a regular hexagon
// of circumradius `radius`, and so is the circle about its point.
struct HexagonalLattice {
    Coordinate origin;
    double angle = 0.0;
    double radius = 0.0;
};

struct LatticeIndex {
    std::int64_t i = 0;
    std::int64_t j = 0;
    bool operator==(const LatticeIndex&) const = default;
};

Coordinate lattice_point(const HexagonalLattice& lattice, LatticeIndex index);

// Whether the closed cell of `index` and the closed segment a-b meet.
bool cell_meets_segment(const HexagonalLattice& lattice, LatticeIndex index, Coordinate a, Coordinate b);

// The closed cells that meet the closed region: those a boundary segment
// meets, and those whose lattice point is inside (even-odd over all rings) and
// that no boundary segment meets. Counting costs time in the rows and
// boundary cells only, not in the interior cells, so that the baseline's
// bisection stays fast at a million circles.
class CellsMeetingRegion {
public:
    CellsMeetingRegion(const HexagonalLattice& lattice, const RegionRings& rings);
    std::size_t count() const { return count_; }
    // Every cell's index: the boundary cells first, then the interior ones row by row.
    std::vector<LatticeIndex> cells() const;

private:
    struct InteriorRun {
        std::int64_t j = 0;
        std::int64_t first_i = 0;
        std::int64_t last_i = 0;  // inclusive; empty when below first_i
    };
    std::vector<LatticeIndex> boundary_;  // distinct, row by row
    std::vector<InteriorRun> interior_runs_;  // may include boundary cells, which cells() skips
    std::size_t count_ = 0;
};

// Border area less the holes'.
double region_area(const RegionRings& rings);

// The radius below which n circles cannot cover `area`: n regular hexagons
// inscribed in them have at most n times one hexagon's area.
double hexagon_bound(double area, int n);

struct BaselineOptions {
    int n = 0;
    int trials = 60;
    std::uint64_t seed = 1;
};

struct Baseline {
    HexagonalLattice lattice;
    std::size_t cells = 0;
    int trial = 0;
};

// Over `trials` lattices of random angle and shift (from `seed`; the shift a
// fixed fraction of a lattice step from the region's lowest corner), each
// scaled by bisection to the smallest radius found with at most n cells
// meeting the region, the trial of the least radius.
Baseline plain_lattice_baseline(const RegionRings& rings, const BaselineOptions& options);

}  // namespace polycover::bench
