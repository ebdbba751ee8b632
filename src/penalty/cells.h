#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "clipping/region_clipper.h"
#include "geometry/point.h"
#include "parallel/task_pool.h"
#include "penalty/coverage_term.h"
#include "penalty/local_pieces.h"
#include "problem/region.h"
#include "voronoi/strip_cells.h"
#include "voronoi/voronoi_sweep.h"

namespace polycover {

// What a cell is cut down to: the whole region (border minus holes), or only
// its own site's piece of the region as prepared by prepare_local_pieces.
// Either way cells are cut without the polygon clipper where the contact
// rules of CellRegionVertices decide (all but a few), so their vertices
// skip its rounding to 1e-10 and agree with its vertex sets to that
// precision.
enum class CellClipping { whole_region, local_pieces };

// Whether the evaluation needs the diagram's neighbour lists.
enum class NeighbourLists { skip, rebuild };

// Builds the clipped Voronoi cells of placements of one region, keeping the
// clipping engine, the local pieces and every buffer between evaluations.
// Holds a reference to the region; not thread-safe: one per penalty.
class ClippedCells {
public:
    explicit ClippedCells(const Region& region);
    ClippedCells(Region&&) = delete;

    // Replaces the local pieces by the part of the region inside the
    // axis-aligned square of half-side `half_side` around each site, one path
    // set per site in site order (empty when the square misses the region).
    // The accelerated penalties clip each cell against its site's set only,
    // so call this with the placement an optimizer run starts from.
    void prepare_local_pieces(const std::vector<Point>& points, double half_side);
    const std::vector<std::vector<Polygon>>& local_pieces() const { return pieces_.pieces(); }

    // Fills `cells` with one clipped vertex list per site, in site order,
    // reusing the storage of the lists it held. A single site owns the whole
    // bounding box (the diagram of one site has no cell), with four box edges
    // as neighbours. Returns false, leaving `cells` unspecified, when the
    // diagram yields fewer cells than sites (coincident sites) or cannot be
    // closed, when a cell leaves the clipper's range, or when the local
    // pieces do not match the sites one to one.
    bool build(const std::vector<Point>& points, CellClipping clipping, NeighbourLists lists, CellVertices& cells);

    // Builds the diagrams of large placements on the threads of `pool`
    // (null: in the caller alone), which must outlive the cells.
    void use_threads(TaskPool* pool) {
        pool_ = pool;
        strips_ = pool != nullptr ? std::make_unique<StripCells>(*pool) : nullptr;
    }

    const RegionEdgeGrid& edge_grid() const { return clipper_.edge_grid(); }
    const RegionBoundary& boundary() const { return clipper_.boundary(); }
    // Where the boundary term keeps the sites: the region's siting area.
    const RegionBoundary& siting_boundary() const { return clipper_.siting_boundary(); }

    // Neighbour lists of the last build with NeighbourLists::rebuild: for each
    // edge of a cell, the site across it, or -1 along the box.
    const std::vector<std::vector<int>>& neighbours() const { return neighbours_; }

private:
    bool unclipped_cells(const std::vector<Point>& points, NeighbourLists lists);
    bool clip_to_local_pieces(CellVertices& cells);
    // One share of the cells of clip_to_local_pieces, on one thread.
    struct ClippingShare {
        ConvexCellClipper cutter;
        std::vector<const Polygon*> near_paths;
        // The cells of the share left to the polygon clipper, with the
        // paths it must meet.
        std::vector<std::size_t> left;
        std::vector<std::vector<const Polygon*>> left_paths;
    };
    void clip_share(std::size_t first, std::size_t last, ClippingShare& share, CellVertices& cells);

    VoronoiSweep sweep_;
    TaskPool* pool_ = nullptr;
    std::unique_ptr<StripCells> strips_;
    std::vector<ClippingShare> shares_;
    RegionClipper clipper_;
    LocalPieceClipper pieces_;
    std::vector<std::vector<int>> neighbours_;
    std::vector<Polygon> unclipped_;
};

}  // namespace polycover
