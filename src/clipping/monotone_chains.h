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
// edges is the box of the run's two ends, and the direction turns by 60
// degrees at most. A search halves runs whose box may hold what it looks for
// and drops the others, and along a line it bisects the chains that the
// line's doubled area runs one way along: a cell edge crossing a curved
// border of hundreds of short edges meets the few near the crossing at the
// cost of a few boxes or areas per chain. A path that turns often makes many
// short chains, each tried by its box: `few()` tells the caller whether
// that pays. Immutable once built.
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
                mChains.push_back({e, 0, mVertices.size(), 0, 0, Point(0, 0), Point(0, 0), BoundingBox()});
                mChains.back().extend(d);
            }
            mVertices.push_back(edges[e].a);
            mChains.back().count += 1;
        }
        if (!edges.empty()) mVertices.push_back(edges.back().b);
        for (Chain& chain : mChains) chain.box = run_box(chain, 0, chain.count - 1);
    }

    std::size_t count() const { return mChains.size(); }
    // Whether a cell meets these chains chain by chain for less than through
    // an index of their edges: a boundary of more chains turns too often.
    bool few() const { return mChains.size() <= kFewChains; }
    const BoundingBox& box(std::size_t chain) const { return mChains[chain].box; }

    // Calls visit(edge index) for the edges of the runs, down to a few edges
    // each, whose boxes keep(run box) keeps; a run is kept where any of its
    // edges' boxes would be. False from visit stops, and then so does the
    // call, returning false.
    template <class Keep, class Visit>
    bool for_each_edge_kept(Keep keep, Visit visit) const {
        for (const Chain& chain : mChains) {
            if (!visit_kept(chain, keep, visit)) return false;
        }
        return true;
    }

    // As for_each_edge_kept along chain c, for the edges near the line
    // through p in direction d: where the doubled area with the line,
    // d x (v - p), only grows or only falls along the chain (as along a
    // curved border that the line crosses), the edges whose ends it takes
    // within `margin` of zero, and next to them, are found by bisection;
    // another chain is halved as keep says.
    template <class Keep, class Visit>
    bool for_each_edge_near_line(std::size_t c, Point p, Point d, double margin, Keep& keep, Visit& visit) const {
        const Chain& chain = mChains[c];
        if (!keep(chain.box)) return true;
        // Along the chain the area grows by d x (step): of one sign for
        // every step when it is for the cone's two sides.
        const double at_low = d.getDet(chain.low);
        const double at_high = d.getDet(chain.high);
        const int way = at_low >= 0 && at_high >= 0 ? 1 : at_low <= 0 && at_high <= 0 ? -1 : 0;
        if (way == 0) return visit_kept(chain, keep, visit);
        const Point* const vertices = mVertices.data() + chain.vertices;
        const auto area = [&](int k) { return way * (d.x * (vertices[k].y - p.y) - d.y * (vertices[k].x - p.x)); };
        // From the first vertex past -margin to the first past margin:
        // edge k runs from area(k) to area(k + 1). The second lies a few
        // vertices on, and is found by stepping.
        const int above = first_above(area, chain.count, -margin);
        for (int k = std::max(above - 1, 0); k < chain.count; ++k) {
            if (k >= above && !(area(k) < margin)) break;
            if (!visit(chain.first + k)) return false;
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

        // The edges' directions turn within kWidestCone, from low to high
        // counter-clockwise: any direction outside that cone sees every step
        // of the chain on one side.
        Point low;
        Point high;
        BoundingBox box;

        // Takes in an edge of direction d when both coordinates keep their
        // ways along it and the cone stays narrow enough.
        bool extend(Point d) {
            const int dx = (d.x > 0) - (d.x < 0);
            const int dy = (d.y > 0) - (d.y < 0);
            if (dx * x_way < 0 || dy * y_way < 0) return false;
            if (d.x == 0 && d.y == 0) return true;
            Point new_low = d;
            Point new_high = d;
            if (low.x != 0 || low.y != 0) {
                new_low = d.getDet(low) > 0 ? d : low;
                new_high = d.getDet(low) <= 0 && high.getDet(d) > 0 ? d : high;
                const double det = new_low.getDet(new_high);
                if (det * det > kWidestCone * new_low.dot(new_low) * new_high.dot(new_high)) return false;
            }
            if (x_way == 0) x_way = dx;
            if (y_way == 0) y_way = dy;
            low = new_low;
            high = new_high;
            return true;
        }
    };
    // The first of vertices 0..count whose area(k) is at least `level`
    // (count + 1 for none), area(k) growing with k.
    template <class Area>
    static int first_above(const Area& area, int count, double level) {
        int low = 0;
        int high = count + 1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (area(middle) < level) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }
    template <class Keep, class Visit>
    bool visit_kept(const Chain& chain, Keep& keep, Visit& visit) const {
        // Halving keeps the runs waiting on the stack to one per level.
        struct Run {
            int from;
            int to;
        };
        Run waiting[64];
        int count = 0;
        waiting[count++] = {0, chain.count - 1};
        while (count > 0) {
            const Run run = waiting[--count];
            if (!keep(run_box(chain, run.from, run.to))) continue;
            if (run.to - run.from < kFewEdges) {
                for (int k = run.from; k <= run.to; ++k) {
                    if (!visit(chain.first + k)) return false;
                }
                continue;
            }
            const int middle = run.from + (run.to - run.from) / 2;
            waiting[count++] = {middle + 1, run.to};
            waiting[count++] = {run.from, middle};
        }
        return true;
    }
    // The sine squared of a chain's widest cone, 60 degrees: a cell edge's
    // direction within a chain's cone makes it halve the chain by boxes, and
    // a quarter turn would leave that to half of all directions.
    static constexpr double kWidestCone = 0.75;
    static constexpr std::size_t kFewChains = 24;
    // Runs of up to this many edges are visited edge by edge.
    static constexpr int kFewEdges = 4;

    // The box of a run is that of its ends, the way the chain runs telling
    // which bound each gives.
    BoundingBox run_box(const Chain& chain, int from, int to) const {
        const Point start = mVertices[chain.vertices + static_cast<std::size_t>(from)];
        const Point end = mVertices[chain.vertices + static_cast<std::size_t>(to) + 1];
        BoundingBox box;
        box.left = chain.x_way < 0 ? end.x : start.x;
        box.right = chain.x_way < 0 ? start.x : end.x;
        box.bottom = chain.y_way < 0 ? end.y : start.y;
        box.top = chain.y_way < 0 ? start.y : end.y;
        return box;
    }

    std::vector<Chain> mChains;
    std::vector<Point> mVertices;
};

}  // namespace polycover
