#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "clipping/boundary_edge.h"
#include "geometry/polygon_contact.h"

namespace polycover {

// The edges of closed paths split into chains of consecutive edges along
// which both coordinates run one way (each edge's ends in the same order in
// x, and in y, as the chain's), so that the box of any run of a chain's
// edges is the box of the run's two ends. A search halves runs whose box may
// hold what it looks for and drops the others: a cell edge crossing a curved
// border of hundreds of short edges meets the few near the crossing at the
// cost of a few boxes per chain. A path that turns often makes many short
// chains, each tried by its box: `count()` tells the caller whether that
// pays. Immutable once built.
class MonotoneChains {
public:
    // Edges e of one path are consecutive; path_of(e) numbers them.
    template <class PathOf>
    void assign(const std::vector<BoundaryEdge>& edges, PathOf path_of) {
        mChains.clear();
        mVertices.clear();
        for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
            const Point d = edges[e].b - edges[e].a;
            if (mChains.empty() || path_of(e) != path_of(e - 1) || !mChains.back().extend(d)) {
                if (!mChains.empty()) mVertices.push_back(edges[e - 1].b);
                mChains.push_back({e, 0, mVertices.size(), 0, 0});
                mChains.back().extend(d);
            }
            mVertices.push_back(edges[e].a);
            mChains.back().count += 1;
        }
        if (!edges.empty()) mVertices.push_back(edges.back().b);
    }

    std::size_t count() const { return mChains.size(); }

    // Calls visit(edge index) for the edges of the runs, down to a few edges
    // each, whose boxes keep(run box) keeps; a run is kept where any of its
    // edges' boxes would be. False from visit stops, and then so does the
    // call, returning false.
    template <class Keep, class Visit>
    bool for_each_edge_kept(Keep keep, Visit visit) const {
        for (const Chain& chain : mChains) {
            if (!visit_run(chain, 0, chain.count - 1, keep, visit)) return false;
        }
        return true;
    }

private:
    struct Chain {
        int first;
        int count;
        // Where the chain's vertices (its first edge's start, then each
        // edge's end) start in mVertices.
        std::size_t vertices;
        // The way x and y run along the chain: 1 up, -1 down, 0 not yet
        // known (level so far).
        int x_way;
        int y_way;

        // Takes in an edge of direction d when both coordinates keep their
        // ways along it.
        bool extend(Point d) {
            const int dx = (d.x > 0) - (d.x < 0);
            const int dy = (d.y > 0) - (d.y < 0);
            if (dx * x_way < 0 || dy * y_way < 0) return false;
            if (x_way == 0) x_way = dx;
            if (y_way == 0) y_way = dy;
            return true;
        }
    };
    // Runs of up to this many edges are visited edge by edge.
    static constexpr int kFewEdges = 4;

    BoundingBox run_box(const Chain& chain, int from, int to) const {
        BoundingBox box;
        box.add(mVertices[chain.vertices + static_cast<std::size_t>(from)]);
        box.add(mVertices[chain.vertices + static_cast<std::size_t>(to) + 1]);
        return box;
    }
    template <class Keep, class Visit>
    bool visit_run(const Chain& chain, int from, int to, Keep& keep, Visit& visit) const {
        while (keep(run_box(chain, from, to))) {
            if (to - from < kFewEdges) {
                for (int k = from; k <= to; ++k) {
                    if (!visit(chain.first + k)) return false;
                }
                return true;
            }
            const int middle = from + (to - from) / 2;
            if (!visit_run(chain, from, middle, keep, visit)) return false;
            from = middle + 1;
        }
        return true;
    }

    std::vector<Chain> mChains;
    std::vector<Point> mVertices;
};

}  // namespace polycover
