#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "clipping/cell_region_vertices.h"
#include "clipping/monotone_chains.h"
#include "clipping/oriented_cell.h"
#include "clipping/path_edges.h"
#include "clipping/region_edge_grid.h"
#include "geometry/point.h"

namespace polycover {

// The vertex set of a convex cell cut down to a region whose boundary meets
// the cell's only in proper crossings, far from the other boundary's
// vertices. The region's edges are looked up along the cell's edges only
// (along the grid's buckets, or the monotone chains of a piece or of a
// region of few chains; for a piece of few edges, tried by their boxes), and
// its vertices inside the cell come from walking its paths from the crossing
// where one enters the cell to the one where it leaves, so that a cell pays
// for the buckets along its edges and the vertices it holds, not for every
// edge in its area. The set is the one CellRegionVertices gives, in the order
// of the intersection's boundary where that is one path. Declines (false)
// whatever those rules decide by angles: a boundary within the contact
// tolerance of the other, or a pinched vertex inside the cell. Keeps its
// buffers between calls; not thread-safe.
class CrossingWalk {
public:
    // The cell cut down to the region, whose edges the grid finds along the
    // cell's edges. Replaces `out` by the vertex set and returns true, or
    // returns false with `out` unspecified.
    bool intersect(const OrientedCell& cell, const RegionEdgeGrid& grid, std::vector<Point>& out);
    // The same for a grid of few edges, trying only the edges e whose bit
    // 1 << e `near` sets (as EdgeStrips lists them), each by its box: every
    // edge whose box comes within the tolerance of the cell's must be among
    // them.
    bool intersect(const OrientedCell& cell, const RegionEdgeGrid& grid, std::uint32_t near, std::vector<Point>& out);
    // The same for a piece, given the indices of the edges (in path order)
    // that may come near the cell, each tried by its box, and the piece's
    // containment of points on no edge.
    bool intersect(const OrientedCell& cell, const PathEdges& paths, std::span<const int> near,
                   const Containment& piece, std::vector<Point>& out);
    // The same for a piece whose edges `chains` holds by monotone runs: each
    // cell edge meets the edges whose boxes reach its own and that come near
    // its line.
    bool intersect(const OrientedCell& cell, const PathEdges& paths, const MonotoneChains& chains,
                   const Containment& piece, std::vector<Point>& out);
    // The same for the grid's edges held by monotone runs.
    bool intersect(const OrientedCell& cell, const RegionEdgeGrid& grid, const MonotoneChains& chains,
                   std::vector<Point>& out);

    // The crossings the last intersect met.
    std::size_t crossings() const { return mCrossings.size(); }

private:
    struct Crossing {
        std::size_t cell_edge;
        // Position along the cell edge, in units of its squared length.
        double along;
        int edge;
        // The region's edge runs into the cell here.
        bool entering;
        Point point;
    };
    // A path is walked edge by edge this far into the cell, then in one run.
    static constexpr int kFewSteps = 4;
    // Up to this many crossings, sort_crossings sorts by insertion.
    static constexpr std::size_t kFewCrossings = 16;
    // Into the order of the cell's boundary: by cell edge, then along it.
    void sort_crossings();
    // starts(visit) calls visit(path) for every path that may lie wholly
    // inside the cell, and maybe for others.
    template <class Paths, class Meet, class Contains, class Starts>
    bool intersect_with(const OrientedCell& cell, const Paths& paths, Meet meet_edges, Contains contains, Starts starts,
                        std::vector<Point>& out);
    // Records how region edge e meets cell edge i, given the doubled areas
    // of its ends with the cell edge; false at a contact.
    bool meet(const OrientedCell& cell, std::size_t i, int e, const BoundaryEdge& edge, double side_a, double side_b);
    // Meets edge e, whose box reaches the cell's, with every cell edge whose
    // box its box reaches.
    template <class Paths>
    bool meet_edge(const OrientedCell& cell, const Paths& paths, int e);
    bool meet_edges_along(const OrientedCell& cell, const RegionEdgeGrid& grid);
    // Meets each cell edge with the edges of the chains whose boxes reach its
    // box.
    template <class Paths>
    bool meet_edges_by_chains(const OrientedCell& cell, const Paths& paths, const MonotoneChains& chains);
    // Meets the edges of a grid of few edges that `near` sets and whose
    // boxes reach the cell's.
    bool meet_edges_in(const OrientedCell& cell, const RegionEdgeGrid& grid, std::uint32_t near);
    // Appends the region's vertices from the crossing where edge e enters the
    // cell to the one where its path leaves; false when the walk finds a
    // pinched vertex or no way out.
    template <class Paths>
    bool walk_inside(const Paths& paths, int e, std::vector<Point>& out) const;
    // Appends the vertices of the paths wholly inside the cell, of those
    // `starts` visits; false when one of them is pinched.
    template <class Paths, class Starts>
    bool add_paths_inside(const OrientedCell& cell, const Paths& paths, Starts starts, std::vector<Point>& out) const;
    // Marks the edges crossed for this cell, by stamp.
    bool crossed(int e) const { return mCrossedStamp[e] == mCellStamp; }
    // Makes room for marks of `edges` edges; inline, as every cell asks.
    void prepare_marks(std::size_t edges) {
        if (mCrossedStamp.size() < edges) grow_marks(edges);
    }
    void grow_marks(std::size_t edges);

    std::vector<Crossing> mCrossings;
    std::vector<unsigned> mCrossedStamp;
    std::vector<unsigned char> mCrossingCount;
    // The cell edge each region edge crossed last, for those crossed for
    // this cell along the grid's buckets, so that one listed in several
    // buckets along a cell edge is recorded once there.
    std::vector<std::size_t> mCrossedCellEdge;
    unsigned mCellStamp = 0;
};

}  // namespace polycover
