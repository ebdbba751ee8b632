#pragma once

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
// (decreasing y). One object serves one diagram: construct(), bound() and
// getDiagram(), once each.
//
// Degenerate input: of several sites at exactly the same position only the
// one the sweep meets first gets a cell; the others keep an empty cell and so
// contribute no polygon. A non-finite coordinate anywhere makes construct() a
// no-op, leaving a diagram without half-edges (and so without polygons).
class FortuneAlgorithm {
public:
    explicit FortuneAlgorithm(std::vector<Point> points);

    void construct();
    // Closes every unbounded cell against box, enlarged to hold every site and
    // every vertex. False when a box-crossing slot of a cell was written twice,
    // which only degenerate input produces.
    bool bound(Box box);
    VoronoiDiagram getDiagram();

private:
    using Site = VoronoiDiagram::Site;
    using Vertex = VoronoiDiagram::Vertex;
    using HalfEdge = VoronoiDiagram::HalfEdge;

    // Where a cell's boundary meets the box: the half-edge of that cell that
    // arrives at the point and the one that leaves it (either may be null).
    struct LinkedVertex {
        HalfEdge* prevHalfEdge;
        Vertex* vertex;
        HalfEdge* nextHalfEdge;
    };

    void handleSiteEvent(Event* event);
    void handleCircleEvent(Event* event);
    Arc* breakArc(Arc* arc, Site* site);
    void removeArc(Arc* arc, Vertex* vertex);
    bool isMovingRight(const Arc* left, const Arc* right) const;
    double getInitialX(const Arc* left, const Arc* right, bool movingRight) const;
    void addEdge(Arc* left, Arc* right);
    void setOrigin(Arc* left, Arc* right, Vertex* vertex);
    void setDestination(Arc* left, Arc* right, Vertex* vertex);
    void setPrevHalfEdge(HalfEdge* prev, HalfEdge* next);
    void addEvent(Arc* left, Arc* middle, Arc* right);
    void deleteEvent(Arc* arc);
    Point computeConvergencePoint(const Point& point1, const Point& point2, const Point& point3,
                                  double& y) const;
    bool coincidesWithNeighbourhood(const Arc* arc, const Site* site) const;
    bool allSitesFinite() const;

    VoronoiDiagram mDiagram;
    Beachline mBeachline;
    PriorityQueue<Event> mEvents;
    double mBeachlineY = 0.0;
};

}  // namespace polycover
