#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/point.h"
#include "parallel/task_pool.h"
#include "geometry/polygon_contact.h"
#include "voronoi/box.h"
#include "voronoi/voronoi_sweep.h"

namespace polycover {

// The Voronoi cells of a large placement, built on the threads of a pool:
// the sites, ordered by x, fall into vertical strips of some thousands, and
// each strip's diagram is built over its own sites and those within a halo
// about it. A cell of that smaller diagram is the whole diagram's cell when no site
// left out is nearer to any of its vertices than its own site, which the
// strip checks for every cell it keeps (widening its halo where one fails).
// The strips follow from the sites alone, so a placement gives the same
// cells, bit for bit, for any number of threads (a pool of one builds the
// strips in turn). Their diagrams also close where the whole one may not:
// rows of sites lined up within rounding along a straight border defeat
// the whole sweep now and then, and its half-plane fallback costs several
// sweeps.
//
// The cells are those of voronoi_cells cut to the region's box enlarged to
// hold every site, where the whole diagram's box also holds its vertices:
// they differ from the whole diagram's cells only outside that box.
class StripCells {
public:
    explicit StripCells(TaskPool& pool);
    ~StripCells();
    StripCells(const StripCells&) = delete;
    StripCells& operator=(const StripCells&) = delete;

    // The strips for `count` sites: at least two, or none when the sites are
    // too few to be worth splitting.
    static int strips_for(std::size_t count);

    // The cells as voronoi_cells gives them, one per site in site order.
    // False, leaving `cells` unspecified, when the strips cannot give every
    // site its cell (too few sites, coincident sites, a cell the halo cannot
    // settle): the caller then builds the whole diagram.
    bool build(const std::vector<Point>& points, const BoundingBox& region_box, std::vector<Polygon>& cells,
               std::vector<std::vector<int>>* neighbours);

private:
    struct Strip;
    bool build_strip(Strip& strip, int s, int strips, const std::vector<Point>& points, const BoundingBox& region_box,
                     std::vector<Polygon>& cells, std::vector<std::vector<int>>* neighbours);
    void cut_to_box(Strip& strip, std::size_t j) const;
    void order_by_x(const std::vector<Point>& points);

    TaskPool& pool_;
    // The site indices by increasing x (ties by index), and their x.
    std::vector<std::size_t> order_;
    std::vector<double> sorted_x_;
    // The region's box enlarged to hold every site.
    Box box_{};
    // Four sites far out about the box that every strip's diagram gets: its
    // halo's edges are then no border of the diagram, whose sites, lined up
    // within rounding, would defeat the sweep.
    std::vector<Point> frame_;
    std::vector<std::unique_ptr<Strip>> strips_;
};

}  // namespace polycover
