/*
 * Flattens closed paths into one edge array and cuts it into chains, runs of edges that do not
 * turn back in x or y and stay within a limited cone of directions. The two loaders gather edges
 * and path ends for assign, which links and boxes the edges, then rebuilds chains and groups. The
 * winding count relies on the chains' monotony to find its edge by bisection.
 */
#include "clipping/edge_chains.h"

#include <utility>

namespace polycover {

void EdgeChains::assign(std::vector<BoundaryEdge> edges, std::span<const int> path_ends) {
    edges_ = std::move(edges);
    next_.clear();
    path_.clear();
    first_.clear();
    end_.clear();
    int first = 0;
    for (const int end : path_ends) {
        // A path without edges keeps its number but has -1 for a first edge: ends 3, 3, 7 give
        // first edges 0, -1, 3.
        first_.push_back(end > first ? first : -1);
        end_.push_back(end);
        for (int e = first; e < end; ++e) {
            next_.push_back(e + 1 < end ? e + 1 : first);
            path_.push_back(static_cast<int>(first_.size()) - 1);
        }
        first = std::max(first, end);
    }
    boxes_.clear();
    for (const BoundaryEdge& edge : edges_) {
        BoundingBox box;
        box.add(edge.a);
        box.add(edge.b);
        boxes_.push_back(box);
    }
    index_chains();
}

void EdgeChains::assign_directed(const std::vector<Polygon>& paths) {
    std::vector<BoundaryEdge> edges;
    std::vector<int> ends;
    for (const Polygon& path : paths) {
        append_directed_edges(path, edges);
        ends.push_back(static_cast<int>(edges.size()));
    }
    mark_pinched_vertices(edges);
    assign(std::move(edges), ends);
}

void EdgeChains::assign_region(const Region& region) {
    std::vector<BoundaryEdge> edges;
    std::vector<int> ends;
    region.for_each_ring([&](const Polygon& ring, bool hole) {
        append_boundary_edges(ring, hole, edges);
        ends.push_back(static_cast<int>(edges.size()));
    });
    mark_pinched_vertices(edges);
    assign(std::move(edges), ends);
}

void EdgeChains::index_chains() {
    chains_.clear();
    vertices_.clear();
    for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
        const Point d = edges_[e].b - edges_[e].a;
        if (chains_.empty() || path_[e] != path_[e - 1] || !chains_.back().extend(d)) {
            // Closes the previous chain's vertices, so that a chain of n edges owns n + 1 and the
            // vertex between two chains is stored twice. This must come before the new chain takes
            // vertices_.size() as its start.
            if (!chains_.empty()) vertices_.push_back(edges_[e - 1].b);
            chains_.push_back({e, 0, vertices_.size(), 0, 0, Point(0, 0), Point(0, 0), BoundingBox()});
            chains_.back().extend(d);
        }
        vertices_.push_back(edges_[e].a);
        chains_.back().count += 1;
    }
    if (!edges_.empty()) vertices_.push_back(edges_.back().b);
    for (Chain& chain : chains_) chain.box = run_box(chain, 0, chain.count - 1);
    group_chains();
}

void EdgeChains::group_chains() {
    groups_.clear();
    for (std::size_t c = 0; c < chains_.size(); ++c) {
        const bool same_path = c > 0 && path_[chains_[c].first] == path_[chains_[c - 1].first];
        if (groups_.empty() || !same_path || groups_.back().end - groups_.back().first == kGroupChains) {
            groups_.push_back({c, c, BoundingBox()});
        }
        Group& group = groups_.back();
        group.end = c + 1;
        group.box.add(Point(chains_[c].box.left, chains_[c].box.bottom));
        group.box.add(Point(chains_[c].box.right, chains_[c].box.top));
    }
}

bool EdgeChains::Chain::extend(Point d) {
    const int dx = (d.x > 0) - (d.x < 0);
    const int dy = (d.y > 0) - (d.y < 0);
    if (dx * x_way < 0 || dy * y_way < 0) return false;
    // A zero-length edge joins without touching the cone.
    if (d.x == 0 && d.y == 0) return true;
    Point new_low = d;
    Point new_high = d;
    if (low.x != 0 || low.y != 0) {
        // The directions share a quadrant, so the sign of det orders them by angle: low is the
        // clockwise end of the cone, high the other. After (1, 0), a step (1, 1) keeps low and
        // moves high.
        new_low = d.det(low) > 0 ? d : low;
        new_high = d.det(low) <= 0 && high.det(d) > 0 ? d : high;
        const double det = new_low.det(new_high);
        // Limits the squared sine of the cone's angle; for that step, 1 is held against
        // kWidestCone * 2. A refusal leaves the chain as it was.
        if (det * det > kWidestCone * new_low.dot(new_low) * new_high.dot(new_high)) return false;
    }
    if (x_way == 0) x_way = dx;
    if (y_way == 0) y_way = dy;
    low = new_low;
    high = new_high;
    return true;
}

// A chain whose heights hold p's, the lower end counting, has exactly one
// edge whose heights do (ray_crossing's rule): the one ending at the first
// vertex past p's height, the way the chain runs. A chain wholly left of p
// crosses no ray towards +x.
int EdgeChains::winding(Point p) const {
    int w = 0;
    for (const Chain& chain : chains_) {
        if (chain.y_way == 0 || !(p.y >= chain.box.bottom && p.y < chain.box.top) || chain.box.right < p.x) continue;
        const Point* const vertices = vertices_.data() + chain.vertices;
        const auto past = [&](int k) { return chain.y_way > 0 ? vertices[k].y > p.y : vertices[k].y <= p.y; };
        // vertices[k] ends the chain's edge k - 1, and the box test already puts the last one past
        // p's height. With rising heights 0, 2, 5 and p.y = 2 the search stops at low = 2, the
        // edge from 2 to 5.
        int low = 1;
        int high = chain.count;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (past(middle)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        w += ray_crossing(edges_[chain.first + low - 1], p);
    }
    return w;
}

}  // namespace polycover
