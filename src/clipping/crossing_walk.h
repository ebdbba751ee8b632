#pragma once

#include <cstddef>
#include <vector>

#include "clipping/boundary_edge.h"
#include "clipping/edge_chains.h"
#include "clipping/oriented_cell.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// The vertex set of a convex cell cut down to a region whose boundary meets
// the cell's only in proper crossings, far from the other boundary's
// vertices. Each cell edge meets the region's edges that its chains find
// near its line, and the region's vertices inside the cell come from walking
// its paths from the crossing where one enters the cell to the one where it
// leaves, so that a cell pays for the chains near it and the vertices it
// holds, not for every edge in its area. The set is the one
// CellRegionVertices gives, in the order of the intersection's boundary
// where that is one path. Declines (false) whatever those rules decide by
// angles: a boundary within the contact tolerance of the other, or a pinched
// vertex inside the cell. Keeps its buffers between calls; not thread-safe.
class CrossingWalk {
public:
    // The cell cut down to the region whose edges `region` holds. Replaces
    // `out` by the vertex set and returns true, or returns false with `out`
    // unspecified.
    bool intersect(const OrientedCell& cell, const EdgeChains& region, std::vector<Point>& out);

    // The crossings the last intersect met.
    std::size_t crossings() const { return crossings_.size(); }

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
    // A box tested against many boxes, widened by the tolerance once:
    // meets(b) is b.overlaps(box, kContactTolerance) up to the rounding of
    // the widened sides.
    class WidenedBox {
    public:
        explicit WidenedBox(const BoundingBox& box)
            : left_(box.left - kContactTolerance),
              bottom_(box.bottom - kContactTolerance),
              right_(box.right + kContactTolerance),
              top_(box.top + kContactTolerance) {}
        bool meets(const BoundingBox& b) const {
            return !(b.left > right_ || left_ > b.right || b.bottom > top_ || bottom_ > b.top);
        }

    private:
        double left_;
        double bottom_;
        double right_;
        double top_;
    };
    // A path is walked edge by edge this far into the cell, then in one run.
    static constexpr int kFewSteps = 4;
    // Up to this many crossings, sort_crossings sorts by insertion.
    static constexpr std::size_t kFewCrossings = 16;
    // Into the order of the cell's boundary: by cell edge, then along it.
    void sort_crossings();
    // Records how region edge e meets cell edge i, given the doubled areas
    // of its ends with the cell edge; false at a contact.
    bool meet(const OrientedCell& cell, std::size_t i, int e, const BoundaryEdge& edge, double side_a, double side_b);
    // Meets each cell edge with the edges of the chains whose boxes reach its
    // box; false at a contact.
    bool meet_edges(const OrientedCell& cell, const EdgeChains& region);
    // Appends the region's vertices from the crossing where edge e enters the
    // cell to the one where its path leaves; false when the walk finds a
    // pinched vertex or no way out.
    bool walk_inside(const EdgeChains& region, int e, std::vector<Point>& out) const;
    // Appends the vertices of the paths wholly inside the cell; false when
    // one of them is pinched.
    bool add_paths_inside(const OrientedCell& cell, const EdgeChains& region, std::vector<Point>& out) const;
    // Marks the edges crossed for this cell, by stamp.
    bool crossed(int e) const { return crossed_stamp_[e] == cell_stamp_; }
    // Makes room for marks of `edges` edges; inline, as every cell asks.
    void prepare_marks(std::size_t edges) {
        if (crossed_stamp_.size() < edges) grow_marks(edges);
    }
    void grow_marks(std::size_t edges);

    // What meet_edges asks of a cell edge for every chain near it, taken
    // from the cell once.
    struct CellEdge {
        WidenedBox box;
        Point start;
        Point end;
        // Twice the tolerance in doubled-area units of the edge.
        double margin;
    };

    std::vector<Crossing> crossings_;
    // The edges of the cell at hand.
    std::vector<CellEdge> cell_edges_;
    std::vector<unsigned> crossed_stamp_;
    std::vector<unsigned char> crossing_count_;
    unsigned cell_stamp_ = 0;
};

}  // namespace polycover
