#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/point.h"
#include "voronoi/beachline.h"
#include "voronoi/box.h"
#include "voronoi/event.h"
#include "voronoi/priority_queue.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

// Sweep-line construction of the Voronoi diagram of a point list, and the
// closing of its unbounded cells against a box. The sweep line moves down
// (decreasing y). A diagram is construct() and then close_against_box(); it
// stays in the sweep, readable through diagram(), until the next construct()
// or take_diagram(). Every record, event, arc and closing buffer keeps its
// storage from one diagram to the next, so a sweep reused for placements of
// about the same size allocates nothing once it has grown. Not thread-safe:
// one per search.
//
// Degenerate input: of several sites at exactly the same position only the
// one the sweep meets first gets a cell; the others keep an empty cell and so
// contribute no polygon. A non-finite coordinate anywhere makes construct() a
// no-op, leaving a diagram without half-edges (and so without polygons).
class VoronoiSweep {
public:
    VoronoiSweep() = default;
    VoronoiSweep(const VoronoiSweep&) = delete;
    VoronoiSweep& operator=(const VoronoiSweep&) = delete;

    // Starts the diagram of points over, replacing the previous one.
    void construct(const std::vector<Point>& points);
    // Closes every unbounded cell against box, enlarged to hold every site and
    // every vertex. False when a ray along an unbounded edge leaves the box
    // through no side, when a box-crossing slot of a cell was written twice,
    // or when the closed cells' areas do not add up to the box's;
    // only degenerate input does either, and the cells may then be open or
    // overlap, so the diagram must not be used.
    [[nodiscard]] bool close_against_box(Box box);
    const VoronoiDiagram& diagram() const { return diagram_; }
    // Hands the diagram over, with its storage; the next construct() starts
    // from none.
    VoronoiDiagram take_diagram();

private:
    using Site = VoronoiDiagram::Site;

    using Vertex = VoronoiDiagram::Vertex;
    using HalfEdge = VoronoiDiagram::HalfEdge;

    // Where a cell's boundary meets the box: the half-edge of that cell that
    // arrives at the point and the one that leaves it (either may be null).
    struct BoxVertex {
        HalfEdge* prev_half_edge;
        Vertex* vertex;
        HalfEdge* next_half_edge;
    };
    // The box vertices of the cells on the final beach line while they are
    // being linked up. Per cell, slot 2s is where its boundary (in loop order)
    // arrives at side s and slot 2s + 1 where it departs from it; the box
    // segment between the two belongs to the cell. Only cells on the final
    // beach line get slots.
    struct BoxClosing {
        using Slots = std::array<BoxVertex*, 8>;
        static constexpr std::uint32_t kNoSlots = std::numeric_limits<std::uint32_t>::max();

        void reset(std::size_t arc_count, std::uint64_t site_count);
        Slots& slots_of(std::uint64_t site);
        BoxVertex* add(BoxVertex box_vertex) { return &box_vertices.emplace_back(box_vertex); }

        std::vector<BoxVertex> box_vertices;
        // The site of each slot array, in the order the arrays were opened.
        std::vector<std::uint64_t> bounded_cells;
        std::vector<Slots> cell_slots;
        std::vector<std::uint32_t> slots_of_site;
    };

    void handle_site_event(Event* event);
    void handle_circle_event(Event* event);
    Arc* break_arc(Arc* arc, Site* site);
    void remove_arc(Arc* arc, Vertex* vertex);
    // The edge traced by the breakpoint between left and right is one
    // half-edge in each cell: the right cell's runs in the direction of the
    // trace, the left cell's against it.
    void add_edge(Arc* left, Arc* right);
    void start_edge_at(Arc* left, Arc* right, Vertex* vertex);
    void end_edge_at(Arc* left, Arc* right, Vertex* vertex);
    void link_half_edges(HalfEdge* prev, HalfEdge* next);
    void add_event(Arc* left, Arc* middle, Arc* right);
    void delete_event(Arc* arc);
    Point compute_convergence_point(const Point& point1, const Point& point2, const Point& point3, double& y) const;
    bool coincides_with_neighbourhood(const Arc* arc, const Site* site) const;
    bool all_sites_finite() const;

    // The steps of close_against_box, in order. Each of the last three returns
    // false when it met one of the failures close_against_box reports, and goes
    // on regardless.
    Box enlarged_to_hold_sites_and_vertices(Box box) const;
    std::size_t count_arcs() const;
    bool add_box_crossings(const Box& box, BoxClosing& closing);
    bool add_box_corners(const Box& box, BoxClosing& closing);
    bool add_half_edges_along_box(BoxClosing& closing);
    // Whether the closed cells tile the box: their areas add up to its own.
    bool cells_tile(const Box& box) const;

    VoronoiDiagram diagram_{std::vector<Point>{}};
    Beachline beachline_;
    PriorityQueue<Event> events_;
    double sweep_line_y_ = 0.0;
    BoxClosing closing_;
};

}  // namespace polycover
