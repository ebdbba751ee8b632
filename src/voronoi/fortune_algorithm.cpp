/*
 * Builds a Voronoi diagram of half-edges with Fortune's sweep, which runs from the highest site
 * down, and closes it to a box. construct() drains one event queue: site events split an arc of
 * the beach line and start an edge, circle events remove an arc and put a vertex where its two
 * breakpoints meet, and both then try new circle events for the changed neighbours. bound()
 * afterwards reads the arcs still on the beach line to end their open edges on the box, so the
 * calls must come in the order construct(), bound(), getDiagram().
 */
#include "voronoi/fortune_algorithm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace polycover {

namespace {

constexpr double equal_height = 1e-10;
constexpr double direction_tolerance = 1e-6;
constexpr double collinear_tolerance = 1e-8;

}  // namespace

FortuneAlgorithm::FortuneAlgorithm(std::vector<Point> points) : mDiagram(points) {
    mDiagram.reserveRecords(points.size());
    mEvents.reserve(points.size());
}

bool FortuneAlgorithm::allSitesFinite() const {
    for (std::uint64_t i = 0; i < mDiagram.getNbSites(); ++i) {
        const Point& p = mDiagram.getSite(i)->point;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

void FortuneAlgorithm::construct() {
    // NaN breaks the queue's ordering and every geometric test; such a
    // placement has no meaningful diagram, and callers recognise the missing
    // polygons as a failed evaluation.
    if (!allSitesFinite()) return;
    for (std::uint64_t i = 0; i < mDiagram.getNbSites(); ++i) {
        mEvents.push(mEvents.create(mDiagram.getSite(i)));
    }
    while (!mEvents.isEmpty()) {
        const PriorityQueue<Event>::Handle event = mEvents.pop();
        // Set before the handlers run: they locate arcs and judge new circle events against this
        // height.
        mBeachlineY = event->y;
        if (event->type == Event::SITE) {
            handleSiteEvent(event.get());
        } else {
            handleCircleEvent(event.get());
        }
    }
}

bool FortuneAlgorithm::coincidesWithNeighbourhood(const Arc* arc, const Site* site) const {
    // A site at the position of one already swept lies on that site's arc, at
    // a breakpoint of it, so it is found as the located arc or a neighbour.
    const Point& p = site->point;
    return arc->site->point == p || (!mBeachline.isNil(arc->prev) && arc->prev->site->point == p) ||
           (!mBeachline.isNil(arc->next) && arc->next->site->point == p);
}

void FortuneAlgorithm::handleSiteEvent(Event* event) {
    Site* site = event->site;
    if (mBeachline.isEmpty()) {
        mBeachline.setRoot(mBeachline.createArc(site));
        mDiagram.mSweepOrder.push_back(site->index);
        return;
    }
    Arc* arcToBreak = mBeachline.locateArcAbove(site->point, mBeachlineY);
    // A second site at the same position would trace an edge without a
    // direction; it is left out and its cell stays empty.
    if (coincidesWithNeighbourhood(arcToBreak, site)) return;
    mDiagram.mSweepOrder.push_back(site->index);
    // Its circle event assumed the old neighbours, and the arc goes back to the free list, where
    // the event would point at a reused arc.
    deleteEvent(arcToBreak);
    Arc* middleArc = breakArc(arcToBreak, site);
    Arc* leftArc = middleArc->prev;
    Arc* rightArc = middleArc->next;
    // Both remainders belong to one site, so the two new breakpoints trace one edge in opposite
    // directions: a single pair of half-edges is made and shared by both sides.
    addEdge(leftArc, middleArc);
    middleArc->rightHalfEdge = middleArc->leftHalfEdge;
    rightArc->leftHalfEdge = leftArc->rightHalfEdge;
    // The triple centred on middleArc has the same site on both sides and cannot converge, so only
    // the outer two are tried.
    if (!mBeachline.isNil(leftArc->prev)) addEvent(leftArc->prev, leftArc, middleArc);
    if (!mBeachline.isNil(rightArc->next)) addEvent(middleArc, rightArc, rightArc->next);
}

void FortuneAlgorithm::handleCircleEvent(Event* event) {
    Vertex* vertex = mDiagram.createVertex(event->point);
    Arc* arc = event->arc;
    Arc* leftArc = arc->prev;
    Arc* rightArc = arc->next;
    // Both neighbours' events counted on the arc that now vanishes. Its own event has already left
    // the queue, so it needs no deletion.
    deleteEvent(leftArc);
    deleteEvent(rightArc);
    removeArc(arc, vertex);
    if (!mBeachline.isNil(leftArc->prev)) addEvent(leftArc->prev, leftArc, rightArc);
    if (!mBeachline.isNil(rightArc->next)) addEvent(leftArc, rightArc, rightArc->next);
}

// Splits arc into a left remainder, the new site's arc and a right remainder, each remainder
// keeping the half-edge on its outer side. The old arc is freed last: createArc() could otherwise
// hand it out while it is still being read.
Arc* FortuneAlgorithm::breakArc(Arc* arc, Site* site) {
    Arc* middleArc = mBeachline.createArc(site, Arc::Left);
    Arc* leftArc = mBeachline.createArc(arc->site, Arc::Left);
    leftArc->leftHalfEdge = arc->leftHalfEdge;
    Arc* rightArc = mBeachline.createArc(arc->site, Arc::Right);
    rightArc->rightHalfEdge = arc->rightHalfEdge;
    mBeachline.replace(arc, middleArc);
    mBeachline.insertBefore(middleArc, leftArc);
    mBeachline.insertAfter(middleArc, rightArc);
    mBeachline.free(arc);
    return middleArc;
}

void FortuneAlgorithm::removeArc(Arc* arc, Vertex* vertex) {
    setDestination(arc->prev, arc, vertex);
    setDestination(arc, arc->next, vertex);
    arc->leftHalfEdge->next = arc->rightHalfEdge;
    arc->rightHalfEdge->prev = arc->leftHalfEdge;
    mBeachline.remove(arc);
    // Saved now because addEdge() overwrites these pointers, and the finished half-edges still
    // have to be joined to the new ones at the vertex. remove() leaves arc's own prev and next
    // readable.
    HalfEdge* prevHalfEdge = arc->prev->rightHalfEdge;
    HalfEdge* nextHalfEdge = arc->next->leftHalfEdge;
    addEdge(arc->prev, arc->next);
    setOrigin(arc->prev, arc->next, vertex);
    setPrevHalfEdge(arc->prev->rightHalfEdge, prevHalfEdge);
    setPrevHalfEdge(nextHalfEdge, arc->next->leftHalfEdge);
    mBeachline.free(arc);
}

// As the sweep line descends, the lower site's arc widens faster, so the breakpoint moves away
// from it: to the right when the left site is lower.
bool FortuneAlgorithm::isMovingRight(const Arc* left, const Arc* right) const {
    return left->site->point.y < right->site->point.y - equal_height;
}

// A breakpoint moving right stays at or right of the lower site's x, one moving left at or left of
// it; that x is the starting point for the convergence test.
double FortuneAlgorithm::getInitialX(const Arc* left, const Arc* right, bool movingRight) const {
    return movingRight ? left->site->point.x : right->site->point.x;
}

void FortuneAlgorithm::addEdge(Arc* left, Arc* right) {
    left->rightHalfEdge = mDiagram.createHalfEdge(left->site->cell);
    right->leftHalfEdge = mDiagram.createHalfEdge(right->site->cell);
    left->rightHalfEdge->twin = right->leftHalfEdge;
    right->leftHalfEdge->twin = left->rightHalfEdge;
}

// The end named is that of the right cell's half-edge; its twin in the left cell runs the other
// way, so it gets the vertex at its opposite end. setDestination() follows the same rule.
void FortuneAlgorithm::setOrigin(Arc* left, Arc* right, Vertex* vertex) {
    left->rightHalfEdge->destination = vertex;
    right->leftHalfEdge->origin = vertex;
}

void FortuneAlgorithm::setDestination(Arc* left, Arc* right, Vertex* vertex) {
    left->rightHalfEdge->origin = vertex;
    right->leftHalfEdge->destination = vertex;
}

void FortuneAlgorithm::setPrevHalfEdge(HalfEdge* prev, HalfEdge* next) {
    prev->next = next;
    next->prev = prev;
}

void FortuneAlgorithm::addEvent(Arc* left, Arc* middle, Arc* right) {
    double y;
    const Point convergencePoint =
        computeConvergencePoint(left->site->point, middle->site->point, right->site->point, y);
    // Also rejects collinear sites (y = +infinity) and NaN from overflow.
    if (!(y <= mBeachlineY + equal_height)) return;
    bool leftBreakpointMovingRight = isMovingRight(left, middle);
    bool rightBreakpointMovingRight = isMovingRight(middle, right);
    // Within a row the breakpoint goes straight down, so its direction is fixed by hand and the x
    // test decides. For a left pair at x = 0 and 2, meeting at x = 1, 0 <= 1 passes; with 2 on the
    // left, 2 <= 1 fails.
    if (std::fabs(left->site->point.y - middle->site->point.y) <= equal_height) leftBreakpointMovingRight = true;
    if (std::fabs(middle->site->point.y - right->site->point.y) <= equal_height) rightBreakpointMovingRight = false;
    const double leftInitialX = getInitialX(left, middle, leftBreakpointMovingRight);
    const double rightInitialX = getInitialX(middle, right, rightBreakpointMovingRight);
    const auto movesTowards = [&convergencePoint](bool movingRight, double initialX) {
        return movingRight ? initialX <= convergencePoint.x + direction_tolerance
                           : initialX >= convergencePoint.x - direction_tolerance;
    };
    // Breakpoints moving apart cannot meet, and each one must still have the convergence point
    // ahead of it.
    const bool isValid = !(!leftBreakpointMovingRight && rightBreakpointMovingRight) &&
                         movesTowards(leftBreakpointMovingRight, leftInitialX) &&
                         movesTowards(rightBreakpointMovingRight, rightInitialX);
    if (!isValid) return;
    PriorityQueue<Event>::Handle event = mEvents.create(y, convergencePoint, middle);
    middle->event = event.get();
    mEvents.push(std::move(event));
}

void FortuneAlgorithm::deleteEvent(Arc* arc) {
    if (arc->event == nullptr) return;
    mEvents.remove(static_cast<std::uint64_t>(arc->event->index));
    arc->event = nullptr;
}

// Intersects the two perpendicular bisectors. For (0, 0), (1, 1) and (2, 0) the centre is (1, 0)
// and r = 1, so y = -1: the event comes due when the sweep line reaches the circle's lowest point.
Point FortuneAlgorithm::computeConvergencePoint(const Point& point1, const Point& point2, const Point& point3,
                                                double& y) const {
    const Point v1 = (point1 - point2).getOrthogonal();
    const Point v2 = (point2 - point3).getOrthogonal();
    const Point delta = 0.5 * (point3 - point1);
    const double denominator = v1.getDet(v2);
    if (std::fabs(denominator) < collinear_tolerance) {
        y = std::numeric_limits<double>::infinity();
        return Point();
    }
    const double t = delta.getDet(v2) / denominator;
    const Point center = 0.5 * (point1 + point2) + t * v1;
    // Point::getDistance's formula, spelled out: this runs for every
    // candidate circle event and the call is not inlined.
    const Point toPoint1 = point1 - center;
    const double r = std::sqrt(toPoint1.x * toPoint1.x + toPoint1.y * toPoint1.y);
    y = center.y - r;
    return center;
}

// Must follow construct(). Returns false when an edge or cell could not be closed properly, yet
// still works through the rest; box is a copy, so its growth stays local.
bool FortuneAlgorithm::bound(Box box) {
    // Every site and vertex inside the box: finite edges then need no clipping,
    // and each infinite edge's ray starts inside (its origin is the midpoint
    // of two sites), so it leaves through the side it really crosses.
    for (std::uint64_t i = 0; i < mDiagram.getNbSites(); ++i) {
        const Point& p = mDiagram.getSite(i)->point;
        box.left = std::min(box.left, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.right = std::max(box.right, p.x);
        box.top = std::max(box.top, p.y);
    }
    for (const Vertex& vertex : mDiagram.getVertices()) {
        box.left = std::min(box.left, vertex.point.x);
        box.bottom = std::min(box.bottom, vertex.point.y);
        box.right = std::max(box.right, vertex.point.x);
        box.top = std::max(box.top, vertex.point.y);
    }
    if (mBeachline.isEmpty()) return true;

    // Per cell, slot 2s is where its boundary (in loop order) arrives at side
    // s and slot 2s + 1 where it departs from it; the box segment between the
    // two belongs to the cell. Only cells on the final beach line get slots.
    using CellVertices = std::array<LinkedVertex*, 8>;
    std::size_t arcCount = 0;
    for (Arc* arc = mBeachline.getLeftmostArc(); !mBeachline.isNil(arc); arc = arc->next) ++arcCount;
    // Two entries per neighbouring pair and at most five corners per cell,
    // at most one slot array per arc: reserving that much keeps the entries
    // and the slot arrays where they are while references to them are held.
    std::vector<LinkedVertex> linkedVertices;
    linkedVertices.reserve(7 * arcCount);
    std::vector<std::uint64_t> boundedCells;
    std::vector<CellVertices> vertices;
    boundedCells.reserve(arcCount);
    vertices.reserve(arcCount);
    constexpr std::uint32_t noSlots = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> slotsOfSite(mDiagram.getNbSites(), noSlots);
    // A site can own several arcs on the final beach line, so its slots are made on first use and
    // then shared; the returned reference lasts because vertices was reserved.
    const auto cellVerticesOf = [&](std::uint64_t site) -> CellVertices& {
        if (slotsOfSite[site] == noSlots) {
            slotsOfSite[site] = static_cast<std::uint32_t>(vertices.size());
            boundedCells.push_back(site);
            vertices.emplace_back();
        }
        return vertices[slotsOfSite[site]];
    };
    bool success = true;

    Arc* leftArc = mBeachline.getLeftmostArc();
    for (Arc* rightArc = leftArc->next; !mBeachline.isNil(rightArc); leftArc = rightArc, rightArc = rightArc->next) {
        const Point& leftPoint = leftArc->site->point;
        const Point& rightPoint = rightArc->site->point;
        const Point direction = (leftPoint - rightPoint).getOrthogonal();
        const Point origin = 0.5 * (leftPoint + rightPoint);
        const Box::Intersection intersection = box.getFirstIntersection(origin, direction);
        if (intersection.side == Box::NONE) {
            success = false;
            continue;
        }
        Vertex* vertex = mDiagram.createVertex(intersection.point);
        setDestination(leftArc, rightArc, vertex);
        const int s = intersection.side;
        CellVertices& leftCellVertices = cellVerticesOf(leftArc->site->index);
        CellVertices& rightCellVertices = cellVerticesOf(rightArc->site->index);
        // One crossing serves two cells: the left one's loop departs from side s here, the right
        // one's arrives. A slot already taken means conflicting edges, which is reported as
        // failure before the slot is overwritten.
        if (leftCellVertices[2 * s + 1] != nullptr) success = false;
        if (rightCellVertices[2 * s] != nullptr) success = false;
        leftCellVertices[2 * s + 1] = &linkedVertices.emplace_back(LinkedVertex{nullptr, vertex, leftArc->rightHalfEdge});
        rightCellVertices[2 * s] = &linkedVertices.emplace_back(LinkedVertex{rightArc->leftHalfEdge, vertex, nullptr});
    }

    for (CellVertices& cellVertices : vertices) {
        // A side with only one end filled is completed by a corner, which also fills a slot of the
        // neighbouring side. The fifth round revisits side 0: a cell arriving at TOP and departing
        // from RIGHT gets corners at i = 2 and 3, which leaves LEFT with an arrival alone until i
        // = 4.
        for (int i = 0; i < 5; ++i) {
            const int side = i % 4;
            const int nextSide = (side + 1) % 4;
            const int prevSide = (side + 3) % 4;
            if (cellVertices[2 * side] == nullptr && cellVertices[2 * side + 1] != nullptr) {
                Vertex* corner = mDiagram.createCorner(box, static_cast<Box::Side>(side));
                LinkedVertex* entry = &linkedVertices.emplace_back(LinkedVertex{nullptr, corner, nullptr});
                if (cellVertices[2 * prevSide + 1] != nullptr) success = false;
                cellVertices[2 * prevSide + 1] = entry;
                cellVertices[2 * side] = entry;
            } else if (cellVertices[2 * side] != nullptr && cellVertices[2 * side + 1] == nullptr) {
                Vertex* corner = mDiagram.createCorner(box, static_cast<Box::Side>(nextSide));
                LinkedVertex* entry = &linkedVertices.emplace_back(LinkedVertex{nullptr, corner, nullptr});
                if (cellVertices[2 * nextSide] != nullptr) success = false;
                cellVertices[2 * side + 1] = entry;
                cellVertices[2 * nextSide] = entry;
            }
        }
    }

    for (std::size_t k = 0; k < vertices.size(); ++k) {
        CellVertices& cellVertices = vertices[k];
        for (int s = 0; s < 4; ++s) {
            LinkedVertex* arrival = cellVertices[2 * s];
            LinkedVertex* departure = cellVertices[2 * s + 1];
            if (arrival == nullptr) continue;
            // Only overwritten slots (degenerate input) leave an arrival without
            // a departure; the half-edge then stays open rather than invented.
            if (departure == nullptr) success = false;
            HalfEdge* halfEdge = mDiagram.createHalfEdge(mDiagram.getCell(boundedCells[k]));
            halfEdge->origin = arrival->vertex;
            arrival->nextHalfEdge = halfEdge;
            // A corner entry is the departure of one side and the arrival of the next, so
            // neighbouring box half-edges link through it whichever is made first. The half-edge
            // on side 0 thus gets its predecessor on side 3 only when s = 3.
            halfEdge->prev = arrival->prevHalfEdge;
            if (arrival->prevHalfEdge != nullptr) arrival->prevHalfEdge->next = halfEdge;
            if (departure == nullptr) continue;
            halfEdge->destination = departure->vertex;
            departure->prevHalfEdge = halfEdge;
            halfEdge->next = departure->nextHalfEdge;
            if (departure->nextHalfEdge != nullptr) departure->nextHalfEdge->prev = halfEdge;
        }
    }
    return success;
}

// Moves the diagram out, so call it once, as the last step.
VoronoiDiagram FortuneAlgorithm::getDiagram() { return std::move(mDiagram); }

}  // namespace polycover
