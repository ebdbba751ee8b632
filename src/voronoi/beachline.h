#pragma once

#include <vector>

#include "geometry/point.h"
#include "voronoi/arc.h"
#include "voronoi/stable_pool.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

// The left-to-right sequence of arcs above the sweep line, kept as a red-black
// tree without keys: positions are given relative to existing arcs, and
// searches compare against breakpoints computed for the current sweep line.
// One black sentinel stands for every absent link, including the prev of the
// leftmost and the next of the rightmost arc.
class Beachline {
public:
    Beachline();
    Beachline(const Beachline&) = delete;
    Beachline& operator=(const Beachline&) = delete;

    // Empties the beach line for a sweep over site_count sites, keeping the
    // arcs' storage. Room for all the arcs such a sweep can hold at once is
    // taken here, so that the storage never has to grow during a sweep.
    void clear(std::size_t site_count);

    // A new red arc with every link on the sentinel and no half-edges or event.
    Arc* create_arc(VoronoiDiagram::Site* site, Arc::Side side = Arc::Left);
    // Gives back an arc that is no longer in the tree; later arcs reuse it.
    void free(Arc* arc);

    bool empty() const { return is_nil(root_); }
    bool is_nil(const Arc* x) const { return x == nil_; }
    void set_root(Arc* x);
    Arc* leftmost_arc() const;

    // The arc vertically above point when the sweep line is at y = sweep_y. A
    // point exactly on a breakpoint belongs to whichever arc the descent meets
    // first.
    Arc* locate_arc_above(const Point& point, double sweep_y) const;
    // Inserts the new arc y immediately left (Before) or right (After) of x.
    void insert_before(Arc* x, Arc* y);
    void insert_after(Arc* x, Arc* y);
    // Puts the new arc y in x's place; x is detached, not freed.
    void replace(Arc* x, Arc* y);
    // Unlinks z from tree and sequence, not freeing it. z keeps its own prev
    // and next: the sweep reads them right after the removal.
    void remove(Arc* z);

    // x of the breakpoint between the arc of point1 (left) and the arc of
    // point2 (right) for the sweep line at y = sweep_y. side is the neighbour
    // arc's marker; it places the zero-width remainder of an equal-height split.
    static double compute_breakpoint(const Point& point1, const Point& point2, double sweep_y, Arc::Side side);

private:
    Arc* minimum(Arc* x) const;
    void transplant(Arc* u, Arc* v);
    void insert_fixup(Arc* z);
    void remove_fixup(Arc* x);
    void left_rotate(Arc* x);
    void right_rotate(Arc* y);

    // Arcs and the sentinel live in the pool, so they are all released with
    // the beach line and the tree needs no recursive teardown.
    StablePool<Arc> arcs_;
    std::vector<Arc*> free_arcs_;
    Arc* nil_;
    Arc* root_;
};

}  // namespace polycover
