#pragma once

#include <optional>
#include <vector>

#include "clipping/clipper_adapter.h"
#include "clipping/convex_cell_clipper.h"
#include "clipping/edge_chains.h"
#include "clipping/region_boundary.h"
#include "clipping/region_edge_grid.h"
#include "geometry/point.h"
#include "parallel/task_pool.h"
#include "problem/region.h"

namespace polycover {

// Cuts polygons (Voronoi cells, or the squares around centres) down to a
// region: inside the border of one of its parts and outside that part's
// holes. Keeps the clipping
// engine, an index of the region's edges and its buffers from call to call,
// so a search makes one and uses it at every evaluation. A convex cell the
// edge grid finds clear of the boundary is kept whole or dropped; one the
// boundary passes near is cut by the ConvexCellClipper over the region's edge
// chains, and only what it leaves open, and the squares of clip_pieces that
// the grid does not find inside, go through the polygon clipper. Holds the region by reference, so the region must
// outlive it. Not thread-safe: one per search.
class RegionClipper {
public:
    explicit RegionClipper(const Region& region);
    explicit RegionClipper(Region&&) = delete;

    // Each cell against the whole region, one entry per cell in cell order,
    // empty when the cell misses the region. An entry is the vertex set of
    // all pieces and enclosed holes, in no particular order: a point set, not
    // a simple polygon. Cells decided without the clipper keep their exact
    // vertices; only those it is still needed for come on its grid of 1e-10.
    // `out` is replaced, reusing the storage of its entries; it must not be
    // `cells` itself.
    // A cell with a non-finite vertex gets an empty entry. False, with `out`
    // unspecified, when a finite coordinate lies outside the clipper's range
    // (as for every operation below that can fail).
    // With `pool` (null: none) the threads cut the cells the polygon clipper
    // is not needed for, each cell alone with a cutter per thread; the
    // others follow in cell order. The entries are the same either way.
    [[nodiscard]] bool clip_cells(const std::vector<Polygon>& cells, std::vector<std::vector<Point>>& out,
                                  TaskPool* pool = nullptr);
    // After a clip_cells call that succeeded: whether its entry `cell` is
    // that cell as given, lying wholly inside the region, so that what lies
    // in the cell's convex hull lies in the region too.
    bool kept_whole(std::size_t cell) const { return kept_whole_[cell] != 0; }

    // As clip_cells, but keeping the separate boundary paths of each
    // subject's piece of the region.
    std::optional<std::vector<std::vector<Polygon>>> clip_pieces(const std::vector<Polygon>& subjects);
    // Whether clip_pieces hands the subject back whole, without the clipper:
    // strictly convex on the clipping grid, and there in buckets of the edge
    // grid that lie inside the region, clear of its boundary. Then `piece`
    // is what the clipper would return, the subject on its grid counter-
    // clockwise; otherwise it holds nothing of use.
    bool whole_piece(const Polygon& subject, Polygon& piece);

    // The cell against the given paths of its own precomputed piece of the
    // region only (intersection; the holes are not applied again), flattened
    // into `out` like an entry of clip_cells. Empty when no paths are given.
    [[nodiscard]] bool clip_to_piece(const Polygon& cell, PathRefs piece_paths, std::vector<Point>& out);

    // The box to close a diagram of centres against before its cells come
    // here: the region's, widened for a region of many edges, so that the
    // cells closed along it keep clear of the region's extreme vertices.
    // Touching one, a cell would be left to the contact rules over every
    // edge near it.
    const BoundingBox& diagram_box() const { return diagram_box_; }

    const RegionEdgeGrid& edge_grid() const { return grid_; }
    // The nearest-boundary rules from the same grid.
    const RegionBoundary& boundary() const { return boundary_; }
    // Those of the region's siting area, where centres must stand under the
    // constraint: boundary() unless it has one of its own.
    const RegionBoundary& siting_boundary() const { return siting_boundary_ ? *siting_boundary_ : boundary_; }

    // Cells that went through the polygon clipper in clip_cells so far.
    long clipper_cells() const { return clipper_cells_; }

private:
    // The cell's piece of the region into `piece`; false beyond the range.
    bool clipped_piece(const Polygon& cell, Paths& piece);
    // The cell's piece of one part, whose holes' boxes start at
    // hole_boxes_[first_hole].
    bool clipped_part_piece(const Polygon& cell, std::size_t part, std::size_t first_hole, Paths& piece);
    // The cell, with its box, decided without the clipper, or false.
    bool clip_without_clipper(const Polygon& cell, const BoundingBox& box, std::vector<Point>& out, bool& kept_whole,
                              ConvexCellClipper& cutter) const;
    // One share of clip_cells: its cells but those left to the polygon
    // clipper, which go to `left`.
    struct CuttingShare {
        ConvexCellClipper cutter;
        std::vector<std::size_t> left;
    };
    void cut_share(const std::vector<Polygon>& cells, std::size_t first, std::size_t last, CuttingShare& share,
                   std::vector<std::vector<Point>>& out);

    const Region& region_;
    PathClipper clipper_;
    // The clipper's answers for the cell at hand, kept for their storage.
    Paths piece_;
    Paths piece_scratch_;
    Paths part_piece_;
    std::vector<BoundingBox> part_boxes_;
    // The holes' boxes, part by part.
    std::vector<BoundingBox> hole_boxes_;
    std::vector<GridPoint> grid_points_;
    std::vector<const Polygon*> near_holes_;
    RegionBoundary boundary_;
    std::optional<RegionBoundary> siting_boundary_;
    const RegionEdgeGrid& grid_;
    EdgeChains chains_;
    long clipper_cells_ = 0;
    std::vector<char> kept_whole_;
    std::vector<CuttingShare> shares_;
    // A box within the clipper's range, so that cells inside it need no
    // test of their own; empty when the region's surroundings are not.
    BoundingBox in_range_;
    BoundingBox diagram_box_;
};

}  // namespace polycover
