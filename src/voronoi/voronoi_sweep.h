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
// (decreasing y). A diagram is construct() and then closeAgainstBox(); it
// stays in the sweep, readable through diagram(), until the next construct()
// or takeDiagram(). Every record, event, arc and closing buffer keeps its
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
    // through no side, or when a box-crossing slot of a cell was written twice;
    // only degenerate input does either, and the cells may then be open or
    // overlap, so the diagram must not be used.
    [[nodiscard]] bool closeAgainstBox(Box box);
    const VoronoiDiagram& diagram() const { return mDiagram; }
    // Hands the diagram over, with its storage; the next construct() starts
    // from none.
    VoronoiDiagram takeDiagram();

private:
    using Site = VoronoiDiagram::Site;
    using Vertex = VoronoiDiagram::Vertex;
    using HalfEdge = VoronoiDiagram::HalfEdge;

    // Where a cell's boundary meets the box: the half-edge of that cell that
    // arrives at the point and the one that leaves it (either may be null).
    struct BoxVertex {
        HalfEdge* prevHalfEdge;
        Vertex* vertex;
        HalfEdge* nextHalfEdge;
    };
    // The box vertices of the cells on the final beach line while they are
    // being linked up. Per cell, slot 2s is where its boundary (in loop order)
    // arrives at side s and slot 2s + 1 where it departs from it; the box
    // segment between the two belongs to the cell. Only cells on the final
    // beach line get slots.
    struct BoxClosing {
        using Slots = std::array<BoxVertex*, 8>;
        static constexpr std::uint32_t noSlots = std::numeric_limits<std::uint32_t>::max();

        void reset(std::size_t arcCount, std::uint64_t siteCount);
        Slots& slotsOf(std::uint64_t site);
        BoxVertex* add(BoxVertex boxVertex) { return &boxVertices.emplace_back(boxVertex); }

        std::vector<BoxVertex> boxVertices;
        // The site of each slot array, in the order the arrays were opened.
        std::vector<std::uint64_t> boundedCells;
        std::vector<Slots> cellSlots;
        std::vector<std::uint32_t> slotsOfSite;
    };

    void handleSiteEvent(Event* event);
    void handleCircleEvent(Event* event);
    Arc* breakArc(Arc* arc, Site* site);
    void removeArc(Arc* arc, Vertex* vertex);
    bool isMovingRight(const Arc* left, const Arc* right) const;
    double getInitialX(const Arc* left, const Arc* right, bool movingRight) const;
    // The edge traced by the breakpoint between left and right is one
    // half-edge in each cell: the right cell's runs in the direction of the
    // trace, the left cell's against it.
    void addEdge(Arc* left, Arc* right);
    void startEdgeAt(Arc* left, Arc* right, Vertex* vertex);
    void endEdgeAt(Arc* left, Arc* right, Vertex* vertex);
    void linkHalfEdges(HalfEdge* prev, HalfEdge* next);
    void addEvent(Arc* left, Arc* middle, Arc* right);
    void deleteEvent(Arc* arc);
    Point computeConvergencePoint(const Point& point1, const Point& point2, const Point& point3, double& y) const;
    bool coincidesWithNeighbourhood(const Arc* arc, const Site* site) const;
    bool allSitesFinite() const;

    // The steps of closeAgainstBox, in order. Each of the last three returns
    // false when it met one of the failures closeAgainstBox reports, and goes
    // on regardless.
    Box enlargedToHoldSitesAndVertices(Box box) const;
    std::size_t countArcs() const;
    bool addBoxCrossings(const Box& box, BoxClosing& closing);
    bool addBoxCorners(const Box& box, BoxClosing& closing);
    bool addHalfEdgesAlongBox(BoxClosing& closing);

    VoronoiDiagram mDiagram{std::vector<Point>{}};
    Beachline mBeachline;
    PriorityQueue<Event> mEvents;
    double mSweepLineY = 0.0;
    BoxClosing mClosing;
};

}  // namespace polycover
