#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "clipping/boundary_edge.h"
#include "geometry/point.h"
#include "geometry/polygon_contact.h"
#include "problem/region.h"

namespace polycover {

// The directed edges of a few closed paths (a region's border and holes, or
// a local piece), with what a walk along them needs (the edge after each,
// its path, its box, each path's first edge), indexed by monotone chains:
// runs of consecutive edges along which both coordinates run one way (each
// edge's ends in the same order in x, and in y, as the chain's), so that the
// box of any run of a chain's edges is the box of the run's two ends and the
// direction turns by 60 degrees at most. A search halves runs whose box may
// hold what it looks for and drops the others; along a line it bisects the
// chains that the line's doubled area runs one way along, and a ray towards
// +x meets a chain in at most one edge, found by bisection. So a cell edge
// crossing a curved border of hundreds of short edges meets the few near
// the crossing at the cost of a few boxes or areas per chain. The one index
// of the clipping route, for the whole region and its local pieces alike.
// Immutable once built, so one may serve several threads.
class EdgeChains final : public Containment {
public:
    // Replaces the edges by `edges`, those of one path consecutive, path k
    // ending before path_ends[k] (an empty path ends where the one before
    // does). The edges keep their pinched marks.
    void assign(std::vector<BoundaryEdge> edges, std::span<const int> path_ends);
    // Replaces the edges by those of paths already directed with the region
    // on their left, as the polygon clipper returns pieces, and marks the
    // pinched vertices.
    void assign_directed(const std::vector<Polygon>& paths);
    // Replaces the edges by the region's: its border's, then its holes' in
    // order, each directed with the region on its left.
    void assign_region(const Region& region);

    const std::vector<BoundaryEdge>& edges() const { return edges_; }
    const std::vector<BoundingBox>& edge_boxes() const { return boxes_; }
    int next_edge(int e) const { return next_[e]; }
    int path_of(int e) const { return path_[e]; }
    // The first edge of a path, -1 for one without edges.
    int first_edge_of(int path) const { return first_[path]; }
    // One past the last edge of a path: its edges run from first_edge_of on.
    int path_end(int path) const { return end_[path]; }
    int path_count() const { return static_cast<int>(first_.size()); }

    // Calls visit(path) for every path whose first vertex lies in the box
    // widened by the contact tolerance: a path wholly inside the box is among
    // them. Always inline: the walk's every cell asks, with a visitor that
    // returns at once for most paths.
    template <class Visit>
    [[gnu::always_inline]] void for_each_path_starting_in(const BoundingBox& box, Visit visit) const {
        for (int path = 0; path < path_count(); ++path) {
            if (first_[path] < 0) continue;
            if (box.holds(edges_[first_[path]].a, kContactTolerance)) visit(path);
        }
    }

    // Whether a point that lies on no edge is inside: the winding number of
    // the paths about it, from the one edge of each chain whose heights hold
    // the point's.
    bool contains(Point p) const override { return winding(p) != 0; }
    int winding(Point p) const;

    // Calls visit(edge index), in the order of the edges and once each, for
    // every edge whose box comes within the contact tolerance of `box`; false
    // from visit stops, and then so does the call, returning false.
    template <class Visit>
    bool for_each_edge_near(const BoundingBox& box, Visit visit) const {
        const auto keep = [&](const BoundingBox& run) { return run.overlaps(box, kContactTolerance); };
        const auto visit_near = [&](int e) { return !keep(boxes_[e]) || visit(e); };
        return for_each_chain_meeting(keep, [&](std::size_t c) { return visit_kept(chains_[c], keep, visit_near); });
    }
    // Whether any edge's box comes within the contact tolerance of `box`.
    bool any_edge_near(const BoundingBox& box) const {
        return !for_each_edge_near(box, [](int) { return false; });
    }

    std::size_t chain_count() const { return chains_.size(); }
    const BoundingBox& chain_box(std::size_t chain) const { return chains_[chain].box; }
    // The edges of a chain of so few that a search along it visits them all:
    // first (its first edge) and end (one past its last), nothing for another.
    struct EdgeRange {
        int first;
        int end;
    };
    std::optional<EdgeRange> few_edges_of(std::size_t chain) const {
        const Chain& c = chains_[chain];
        if (c.count > kFewEdges) return std::nullopt;
        return EdgeRange{c.first, c.first + c.count};
    }
    // Calls visit(chain) for the chains whose boxes meets(box) takes, in
    // chain order; false from visit stops, and then so does the call,
    // returning false. Consecutive chains of a path are tested by their
    // group's box first, so that a cell near one hole does not test the
    // chains of every other. meets must take a box wherever it takes one
    // inside it.
    template <class Meets, class Visit>
    bool for_each_chain_meeting(Meets& meets, Visit visit) const {
        for (const Group& group : groups_) {
            if (!meets(group.box)) continue;
            for (std::size_t c = group.first; c < group.end; ++c) {
                if (meets(chains_[c].box) && !visit(c)) return false;
            }
        }
        return true;
    }

    // Calls visit(edge index) for the edges of the runs, down to a few edges
    // each, whose boxes keep(run box) keeps; a run is kept where any of its
    // edges' boxes would be. False from visit stops, and then so does the
    // call, returning false.
    template <class Keep, class Visit>
    bool for_each_edge_kept(Keep keep, Visit visit) const {
        for (const Chain& chain : chains_) {
            if (!visit_kept(chain, keep, visit)) return false;
        }
        return true;
    }

    // As for_each_edge_kept along chain c, for the edges near the line
    // through p in direction d: where the doubled area with the line,
    // d x (v - p), only grows or only falls along the chain (as along a
    // curved border that the line crosses), the edges whose ends it takes
    // within `margin` of zero, and next to them, are found by bisection;
    // another chain is halved as keep says, and a chain of a few edges is
    // visited whole.
    template <class Keep, class Visit>
    bool for_each_edge_near_line(std::size_t c, Point p, Point d, double margin, Keep& keep, Visit& visit) const {
        const Chain& chain = chains_[c];
        if (chain.count <= kFewEdges) return visit_all(chain, visit);
        if (!keep(chain.box)) return true;
        // Along the chain the area grows by d x (step): of one sign for
        // every step when it is for the cone's two sides.
        const double at_low = d.det(chain.low);
        const double at_high = d.det(chain.high);
        const int way = at_low >= 0 && at_high >= 0 ? 1 : at_low <= 0 && at_high <= 0 ? -1 : 0;
        if (way == 0) return visit_kept(chain, keep, visit);
        const Point* const vertices = vertices_.data() + chain.vertices;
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
        // edge's end) start in vertices_.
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
        bool extend(Point d);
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
    template <class Visit>
    static bool visit_run(const Chain& chain, int from, int to, Visit& visit) {
        for (int k = from; k <= to; ++k) {
            if (!visit(chain.first + k)) return false;
        }
        return true;
    }
    template <class Visit>
    static bool visit_all(const Chain& chain, Visit& visit) {
        return visit_run(chain, 0, chain.count - 1, visit);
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
                if (!visit_run(chain, run.from, run.to, visit)) return false;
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
    // Runs of up to this many edges are visited edge by edge.
    static constexpr int kFewEdges = 4;

    // The box of a run is that of its ends, the way the chain runs telling
    // which bound each gives.
    BoundingBox run_box(const Chain& chain, int from, int to) const {
        const Point start = vertices_[chain.vertices + static_cast<std::size_t>(from)];
        const Point end = vertices_[chain.vertices + static_cast<std::size_t>(to) + 1];
        BoundingBox box;
        box.left = chain.x_way < 0 ? end.x : start.x;
        box.right = chain.x_way < 0 ? start.x : end.x;
        box.bottom = chain.y_way < 0 ? end.y : start.y;
        box.top = chain.y_way < 0 ? start.y : end.y;
        return box;
    }
    void index_chains();
    void group_chains();

    // Up to kGroupChains consecutive chains of one path, with their box.
    struct Group {
        std::size_t first;
        std::size_t end;
        BoundingBox box;
    };
    static constexpr std::size_t kGroupChains = 8;

    std::vector<BoundaryEdge> edges_;
    std::vector<BoundingBox> boxes_;
    std::vector<int> next_;
    std::vector<int> path_;
    std::vector<int> first_;
    std::vector<int> end_;
    std::vector<Chain> chains_;
    std::vector<Group> groups_;
    std::vector<Point> vertices_;
};

}  // namespace polycover
