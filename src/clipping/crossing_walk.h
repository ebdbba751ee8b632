#pragma once

#include <cstddef>
#include <vector>

#include "clipping/oriented_cell.h"
#include "clipping/region_edge_grid.h"
#include "geometry/point.h"

namespace polycover {

// The vertex set of a convex cell cut down to a region whose boundary meets
// the cell's only in proper crossings, far from the other boundary's
// vertices. The region's edges are looked up along the cell's edges only, and
// its vertices inside the cell come from walking its paths from the crossing
// where one enters the cell to the one where it leaves, so that a cell pays
// for the buckets along its edges and the vertices it holds, not for every
// edge in its area. The set is the one CellRegionVertices gives, in the order
// of the intersection's boundary where that is one path. Declines (false)
// whatever those rules decide by angles: a boundary within the contact
// tolerance of the other, or a pinched vertex inside the cell. Keeps its buffers between calls; not thread-safe.
class CrossingWalk {
public:
    explicit CrossingWalk(const RegionEdgeGrid& grid);

    // Replaces `out` by the vertex set and returns true, or returns false with
    // `out` unspecified.
    bool intersect(const OrientedCell& cell, std::vector<Point>& out);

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
    // Records how region edge e meets cell edge i, given the doubled areas
    // of its ends with the cell edge; false at a contact.
    bool meet(const OrientedCell& cell, std::size_t i, int e, double side_a, double side_b);
    bool find_crossings(const OrientedCell& cell);
    // Appends the region's vertices from the crossing where edge e enters the
    // cell to the one where its path leaves; false when the walk finds a
    // pinched vertex or no way out.
    bool walk_inside(int e, std::vector<Point>& out) const;
    // Appends the vertices of the paths wholly inside the cell; false when one
    // of them is pinched.
    bool add_paths_inside(const OrientedCell& cell, std::vector<Point>& out) const;
    // Marks the edges crossed for this cell, by stamp.
    bool crossed(int e) const { return mCrossedStamp[e] == mCellStamp; }

    const RegionEdgeGrid& mGrid;
    std::vector<Crossing> mCrossings;
    // The cell edge at which each region edge was last met, by stamp, so that
    // one listed in several buckets along a cell edge is met once there.
    std::vector<unsigned> mMetStamp;
    unsigned mEdgeStamp = 0;
    std::vector<unsigned> mCrossedStamp;
    std::vector<unsigned char> mCrossingCount;
    unsigned mCellStamp = 0;
};

}  // namespace polycover
