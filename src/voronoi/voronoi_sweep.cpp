#include "voronoi/voronoi_sweep.h"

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

bool VoronoiSweep::allSitesFinite() const {
    for (std::uint64_t i = 0; i < mDiagram.getNbSites(); ++i) {
        const Point& p = mDiagram.getSite(i)->point;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

void VoronoiSweep::construct(const std::vector<Point>& points) {
    mDiagram.reset(points);
    mDiagram.reserveRecords(points.size());
    mBeachline.clear(points.size());
    mEvents.clear();
    // Every site event still to come, at most one circle event per arc on
    // the beach line, and the event being handled.
    mEvents.reserve(2 * points.size());
    mSweepLineY = 0.0;
    // NaN breaks the queue's ordering and every geometric test; such a
    // placement has no meaningful diagram, and callers recognise the missing
    // polygons as a failed evaluation.
    if (!allSitesFinite()) return;
    for (std::uint64_t i = 0; i < mDiagram.getNbSites(); ++i) {
        mEvents.push(mEvents.create(mDiagram.getSite(i)));
    }
    while (!mEvents.isEmpty()) {
        const PriorityQueue<Event>::Handle event = mEvents.pop();
        mSweepLineY = event->y;
        if (event->type == Event::SITE) {
            handleSiteEvent(event.get());
        } else {
            handleCircleEvent(event.get());
        }
    }
}

bool VoronoiSweep::coincidesWithNeighbourhood(const Arc* arc, const Site* site) const {
    // A site at the position of one already swept lies on that site's arc, at
    // a breakpoint of it, so it is found as the located arc or a neighbour.
    const Point& p = site->point;
    return arc->site->point == p || (!mBeachline.isNil(arc->prev) && arc->prev->site->point == p) ||
           (!mBeachline.isNil(arc->next) && arc->next->site->point == p);
}

void VoronoiSweep::handleSiteEvent(Event* event) {
    Site* site = event->site;
    if (mBeachline.isEmpty()) {
        mBeachline.setRoot(mBeachline.createArc(site));
        mDiagram.mSweepOrder.push_back(site->index);
        return;
    }
    Arc* arcToBreak = mBeachline.locateArcAbove(site->point, mSweepLineY);
    // A second site at the same position would trace an edge without a
    // direction; it is left out and its cell stays empty.
    if (coincidesWithNeighbourhood(arcToBreak, site)) return;
    mDiagram.mSweepOrder.push_back(site->index);
    deleteEvent(arcToBreak);
    Arc* middleArc = breakArc(arcToBreak, site);
    Arc* leftArc = middleArc->prev;
    Arc* rightArc = middleArc->next;
    addEdge(leftArc, middleArc);
    middleArc->rightHalfEdge = middleArc->leftHalfEdge;
    rightArc->leftHalfEdge = leftArc->rightHalfEdge;
    if (!mBeachline.isNil(leftArc->prev)) addEvent(leftArc->prev, leftArc, middleArc);
    if (!mBeachline.isNil(rightArc->next)) addEvent(middleArc, rightArc, rightArc->next);
}

void VoronoiSweep::handleCircleEvent(Event* event) {
    Vertex* vertex = mDiagram.createVertex(event->point);
    Arc* arc = event->arc;
    Arc* leftArc = arc->prev;
    Arc* rightArc = arc->next;
    deleteEvent(leftArc);
    deleteEvent(rightArc);
    removeArc(arc, vertex);
    if (!mBeachline.isNil(leftArc->prev)) addEvent(leftArc->prev, leftArc, rightArc);
    if (!mBeachline.isNil(rightArc->next)) addEvent(leftArc, rightArc, rightArc->next);
}

Arc* VoronoiSweep::breakArc(Arc* arc, Site* site) {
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

void VoronoiSweep::removeArc(Arc* arc, Vertex* vertex) {
    endEdgeAt(arc->prev, arc, vertex);
    endEdgeAt(arc, arc->next, vertex);
    arc->leftHalfEdge->next = arc->rightHalfEdge;
    arc->rightHalfEdge->prev = arc->leftHalfEdge;
    mBeachline.remove(arc);
    HalfEdge* prevHalfEdge = arc->prev->rightHalfEdge;
    HalfEdge* nextHalfEdge = arc->next->leftHalfEdge;
    addEdge(arc->prev, arc->next);
    startEdgeAt(arc->prev, arc->next, vertex);
    linkHalfEdges(arc->prev->rightHalfEdge, prevHalfEdge);
    linkHalfEdges(nextHalfEdge, arc->next->leftHalfEdge);
    mBeachline.free(arc);
}

bool VoronoiSweep::isMovingRight(const Arc* left, const Arc* right) const {
    return left->site->point.y < right->site->point.y - equal_height;
}

double VoronoiSweep::getInitialX(const Arc* left, const Arc* right, bool movingRight) const {
    return movingRight ? left->site->point.x : right->site->point.x;
}

void VoronoiSweep::addEdge(Arc* left, Arc* right) {
    left->rightHalfEdge = mDiagram.createHalfEdge(left->site->cell);
    right->leftHalfEdge = mDiagram.createHalfEdge(right->site->cell);
    left->rightHalfEdge->twin = right->leftHalfEdge;
    right->leftHalfEdge->twin = left->rightHalfEdge;
}

void VoronoiSweep::startEdgeAt(Arc* left, Arc* right, Vertex* vertex) {
    left->rightHalfEdge->destination = vertex;
    right->leftHalfEdge->origin = vertex;
}

void VoronoiSweep::endEdgeAt(Arc* left, Arc* right, Vertex* vertex) {
    left->rightHalfEdge->origin = vertex;
    right->leftHalfEdge->destination = vertex;
}

void VoronoiSweep::linkHalfEdges(HalfEdge* prev, HalfEdge* next) {
    prev->next = next;
    next->prev = prev;
}

void VoronoiSweep::addEvent(Arc* left, Arc* middle, Arc* right) {
    double y;
    const Point convergencePoint =
        computeConvergencePoint(left->site->point, middle->site->point, right->site->point, y);
    // Also rejects collinear sites (y = +infinity) and NaN from overflow.
    if (!(y <= mSweepLineY + equal_height)) return;
    bool leftBreakpointMovingRight = isMovingRight(left, middle);
    bool rightBreakpointMovingRight = isMovingRight(middle, right);
    if (std::fabs(left->site->point.y - middle->site->point.y) <= equal_height) leftBreakpointMovingRight = true;
    if (std::fabs(middle->site->point.y - right->site->point.y) <= equal_height) rightBreakpointMovingRight = false;
    const double leftInitialX = getInitialX(left, middle, leftBreakpointMovingRight);
    const double rightInitialX = getInitialX(middle, right, rightBreakpointMovingRight);
    const auto movesTowards = [&convergencePoint](bool movingRight, double initialX) {
        return movingRight ? initialX <= convergencePoint.x + direction_tolerance
                           : initialX >= convergencePoint.x - direction_tolerance;
    };
    const bool isValid = !(!leftBreakpointMovingRight && rightBreakpointMovingRight) &&
                         movesTowards(leftBreakpointMovingRight, leftInitialX) &&
                         movesTowards(rightBreakpointMovingRight, rightInitialX);
    if (!isValid) return;
    PriorityQueue<Event>::Handle event = mEvents.create(y, convergencePoint, middle);
    middle->event = event.get();
    mEvents.push(std::move(event));
}

void VoronoiSweep::deleteEvent(Arc* arc) {
    if (arc->event == nullptr) return;
    mEvents.remove(static_cast<std::uint64_t>(arc->event->index));
    arc->event = nullptr;
}

Point VoronoiSweep::computeConvergencePoint(const Point& point1, const Point& point2, const Point& point3,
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

// Two entries per neighbouring pair and at most five corners per cell, at
// most one slot array per arc: reserving that much keeps the entries and the
// slot arrays where they are while references to them are held.
void VoronoiSweep::BoxClosing::reset(std::size_t arcCount, std::uint64_t siteCount) {
    boxVertices.clear();
    boundedCells.clear();
    cellSlots.clear();
    boxVertices.reserve(7 * arcCount);
    boundedCells.reserve(arcCount);
    cellSlots.reserve(arcCount);
    slotsOfSite.assign(siteCount, noSlots);
}

VoronoiSweep::BoxClosing::Slots& VoronoiSweep::BoxClosing::slotsOf(std::uint64_t site) {
    if (slotsOfSite[site] == noSlots) {
        slotsOfSite[site] = static_cast<std::uint32_t>(cellSlots.size());
        boundedCells.push_back(site);
        cellSlots.emplace_back();
    }
    return cellSlots[slotsOfSite[site]];
}

bool VoronoiSweep::closeAgainstBox(Box box) {
    box = enlargedToHoldSitesAndVertices(box);
    if (mBeachline.isEmpty()) return true;
    mClosing.reset(countArcs(), mDiagram.getNbSites());
    const bool crossingsConsistent = addBoxCrossings(box, mClosing);
    const bool cornersConsistent = addBoxCorners(box, mClosing);
    const bool boxEdgesConsistent = addHalfEdgesAlongBox(mClosing);
    return crossingsConsistent && cornersConsistent && boxEdgesConsistent;
}

Box VoronoiSweep::enlargedToHoldSitesAndVertices(Box box) const {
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
    return box;
}

std::size_t VoronoiSweep::countArcs() const {
    std::size_t arcCount = 0;
    for (Arc* arc = mBeachline.getLeftmostArc(); !mBeachline.isNil(arc); arc = arc->next) ++arcCount;
    return arcCount;
}

bool VoronoiSweep::addBoxCrossings(const Box& box, BoxClosing& closing) {
    bool consistent = true;
    Arc* leftArc = mBeachline.getLeftmostArc();
    for (Arc* rightArc = leftArc->next; !mBeachline.isNil(rightArc); leftArc = rightArc, rightArc = rightArc->next) {
        const Point& leftPoint = leftArc->site->point;
        const Point& rightPoint = rightArc->site->point;
        const Point direction = (leftPoint - rightPoint).getOrthogonal();
        const Point origin = 0.5 * (leftPoint + rightPoint);
        const Box::Intersection intersection = box.getFirstIntersection(origin, direction);
        if (intersection.side == Box::NONE) {
            consistent = false;
            continue;
        }
        Vertex* vertex = mDiagram.createVertex(intersection.point);
        endEdgeAt(leftArc, rightArc, vertex);
        const int s = intersection.side;
        BoxClosing::Slots& leftSlots = closing.slotsOf(leftArc->site->index);
        BoxClosing::Slots& rightSlots = closing.slotsOf(rightArc->site->index);
        if (leftSlots[2 * s + 1] != nullptr) consistent = false;
        if (rightSlots[2 * s] != nullptr) consistent = false;
        leftSlots[2 * s + 1] = closing.add(BoxVertex{nullptr, vertex, leftArc->rightHalfEdge});
        rightSlots[2 * s] = closing.add(BoxVertex{rightArc->leftHalfEdge, vertex, nullptr});
    }
    return consistent;
}

bool VoronoiSweep::addBoxCorners(const Box& box, BoxClosing& closing) {
    // A cell that departs from a side without arriving at it comes round the
    // corner where that side begins, and one that arrives without departing
    // goes on round the corner where it ends. Side 0 is visited once more at
    // the end: the corner after side 3 can leave it with an arrival only.
    bool consistent = true;
    for (BoxClosing::Slots& slots : closing.cellSlots) {
        for (int i = 0; i < 5; ++i) {
            const int side = i % 4;
            const int nextSide = (side + 1) % 4;
            const int prevSide = (side + 3) % 4;
            if (slots[2 * side] == nullptr && slots[2 * side + 1] != nullptr) {
                Vertex* corner = mDiagram.createCorner(box, static_cast<Box::Side>(side));
                BoxVertex* entry = closing.add(BoxVertex{nullptr, corner, nullptr});
                if (slots[2 * prevSide + 1] != nullptr) consistent = false;
                slots[2 * prevSide + 1] = entry;
                slots[2 * side] = entry;
            } else if (slots[2 * side] != nullptr && slots[2 * side + 1] == nullptr) {
                Vertex* corner = mDiagram.createCorner(box, static_cast<Box::Side>(nextSide));
                BoxVertex* entry = closing.add(BoxVertex{nullptr, corner, nullptr});
                if (slots[2 * nextSide] != nullptr) consistent = false;
                slots[2 * side + 1] = entry;
                slots[2 * nextSide] = entry;
            }
        }
    }
    return consistent;
}

bool VoronoiSweep::addHalfEdgesAlongBox(BoxClosing& closing) {
    bool consistent = true;
    for (std::size_t k = 0; k < closing.cellSlots.size(); ++k) {
        BoxClosing::Slots& slots = closing.cellSlots[k];
        for (int s = 0; s < 4; ++s) {
            BoxVertex* arrival = slots[2 * s];
            BoxVertex* departure = slots[2 * s + 1];
            if (arrival == nullptr) continue;
            // Only overwritten slots (degenerate input) leave an arrival without
            // a departure; the half-edge then stays open rather than invented.
            if (departure == nullptr) consistent = false;
            HalfEdge* halfEdge = mDiagram.createHalfEdge(mDiagram.getCell(closing.boundedCells[k]));
            halfEdge->origin = arrival->vertex;
            arrival->nextHalfEdge = halfEdge;
            halfEdge->prev = arrival->prevHalfEdge;
            if (arrival->prevHalfEdge != nullptr) arrival->prevHalfEdge->next = halfEdge;
            if (departure == nullptr) continue;
            halfEdge->destination = departure->vertex;
            departure->prevHalfEdge = halfEdge;
            halfEdge->next = departure->nextHalfEdge;
            if (departure->nextHalfEdge != nullptr) departure->nextHalfEdge->prev = halfEdge;
        }
    }
    return consistent;
}

VoronoiDiagram VoronoiSweep::takeDiagram() { return std::move(mDiagram); }

}  // namespace polycover
