#include "voronoi/voronoi_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace polycover {

namespace {

// Sites whose turn is below this, relative to the product of the two
// distances (the sine of the angle they make), count as aligned: their
// circle is too large to place a vertex that means anything.
constexpr double kCollinearTolerance = 1e-9;
// The cells' areas must add up to the closing box's within this, relative.
constexpr double kTilingTolerance = 1e-9;

}  // namespace

bool VoronoiSweep::all_sites_finite() const {
    for (std::uint64_t i = 0; i < diagram_.site_count(); ++i) {
        const Point& p = diagram_.site(i)->point;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

void VoronoiSweep::construct(const std::vector<Point>& points) {
    diagram_.reset(points);
    diagram_.reserve_records(points.size());
    beachline_.clear(points.size());
    events_.clear();
    // Every site event still to come, at most one circle event per arc on
    // the beach line, and the event being handled.
    events_.reserve(2 * points.size());
    sweep_line_y_ = 0.0;
    // NaN breaks the queue's ordering and every geometric test; such a
    // placement has no meaningful diagram, and callers recognise the missing
    // polygons as a failed evaluation.
    if (!all_sites_finite()) return;
    for (std::uint64_t i = 0; i < diagram_.site_count(); ++i) {
        events_.push(events_.create(diagram_.site(i)));
    }
    while (!events_.empty()) {
        const PriorityQueue<Event>::Handle event = events_.pop();
        sweep_line_y_ = event->y;
        if (event->type == Event::SITE) {
            handle_site_event(event.get());
        } else {
            handle_circle_event(event.get());
        }
    }
}

bool VoronoiSweep::coincides_with_neighbourhood(const Arc* arc, const Site* site) const {
    // A site at the position of one already swept lies on that site's arc, at
    // a breakpoint of it, so it is found as the located arc or a neighbour.
    const Point& p = site->point;
    return arc->site->point == p || (!beachline_.is_nil(arc->prev) && arc->prev->site->point == p) ||
           (!beachline_.is_nil(arc->next) && arc->next->site->point == p);
}

void VoronoiSweep::handle_site_event(Event* event) {
    Site* site = event->site;
    if (beachline_.empty()) {
        beachline_.set_root(beachline_.create_arc(site));
        diagram_.sweep_order_.push_back(site->index);
        return;
    }
    Arc* arc_to_break = beachline_.locate_arc_above(site->point, sweep_line_y_);
    // A second site at the same position would trace an edge without a
    // direction; it is left out and its cell stays empty.
    if (coincides_with_neighbourhood(arc_to_break, site)) return;
    diagram_.sweep_order_.push_back(site->index);
    delete_event(arc_to_break);
    Arc* middle_arc = break_arc(arc_to_break, site);
    Arc* left_arc = middle_arc->prev;
    Arc* right_arc = middle_arc->next;
    add_edge(left_arc, middle_arc);
    middle_arc->right_half_edge = middle_arc->left_half_edge;
    right_arc->left_half_edge = left_arc->right_half_edge;
    if (!beachline_.is_nil(left_arc->prev)) add_event(left_arc->prev, left_arc, middle_arc);
    if (!beachline_.is_nil(right_arc->next)) add_event(middle_arc, right_arc, right_arc->next);
}

void VoronoiSweep::handle_circle_event(Event* event) {
    Vertex* vertex = diagram_.create_vertex(event->point);
    Arc* arc = event->arc;
    Arc* left_arc = arc->prev;
    Arc* right_arc = arc->next;
    delete_event(left_arc);
    delete_event(right_arc);
    remove_arc(arc, vertex);
    if (!beachline_.is_nil(left_arc->prev)) add_event(left_arc->prev, left_arc, right_arc);
    if (!beachline_.is_nil(right_arc->next)) add_event(left_arc, right_arc, right_arc->next);
}

Arc* VoronoiSweep::break_arc(Arc* arc, Site* site) {
    Arc* middle_arc = beachline_.create_arc(site, Arc::Left);
    Arc* left_arc = beachline_.create_arc(arc->site, Arc::Left);
    left_arc->left_half_edge = arc->left_half_edge;
    Arc* right_arc = beachline_.create_arc(arc->site, Arc::Right);
    right_arc->right_half_edge = arc->right_half_edge;
    beachline_.replace(arc, middle_arc);
    beachline_.insert_before(middle_arc, left_arc);
    beachline_.insert_after(middle_arc, right_arc);
    beachline_.free(arc);
    return middle_arc;
}

void VoronoiSweep::remove_arc(Arc* arc, Vertex* vertex) {
    end_edge_at(arc->prev, arc, vertex);
    end_edge_at(arc, arc->next, vertex);
    arc->left_half_edge->next = arc->right_half_edge;
    arc->right_half_edge->prev = arc->left_half_edge;
    beachline_.remove(arc);
    HalfEdge* prev_half_edge = arc->prev->right_half_edge;
    HalfEdge* next_half_edge = arc->next->left_half_edge;
    add_edge(arc->prev, arc->next);
    start_edge_at(arc->prev, arc->next, vertex);
    link_half_edges(arc->prev->right_half_edge, prev_half_edge);
    link_half_edges(next_half_edge, arc->next->left_half_edge);
    beachline_.free(arc);
}

void VoronoiSweep::add_edge(Arc* left, Arc* right) {
    left->right_half_edge = diagram_.create_half_edge(left->site->cell);
    right->left_half_edge = diagram_.create_half_edge(right->site->cell);
    left->right_half_edge->twin = right->left_half_edge;
    right->left_half_edge->twin = left->right_half_edge;
}

void VoronoiSweep::start_edge_at(Arc* left, Arc* right, Vertex* vertex) {
    left->right_half_edge->destination = vertex;
    right->left_half_edge->origin = vertex;
}

void VoronoiSweep::end_edge_at(Arc* left, Arc* right, Vertex* vertex) {
    left->right_half_edge->origin = vertex;
    right->left_half_edge->destination = vertex;
}

void VoronoiSweep::link_half_edges(HalfEdge* prev, HalfEdge* next) {
    prev->next = next;
    next->prev = prev;
}

void VoronoiSweep::add_event(Arc* left, Arc* middle, Arc* right) {
    // The middle arc shrinks to nothing exactly when the breakpoints on either
    // side of it converge, and they do exactly when the three sites turn
    // clockwise. The turn is read relative to the lengths it is made of, so
    // that the decision does not depend on the scale of the placement: rows
    // of sites along a straight border turn by little, their events are
    // real, and an arc kept past its event makes unbounded edges cross.
    const Point& a = left->site->point;
    const Point& b = middle->site->point;
    const Point& c = right->site->point;
    const Point ab = b - a;
    const Point bc = c - b;
    if (!(ab.det(bc) < -kCollinearTolerance * ab.norm() * bc.norm())) return;
    double y;
    const Point convergence_point = compute_convergence_point(a, b, c, y);
    // Also rejects NaN from overflow.
    if (!(y <= sweep_line_y_ + kEqualHeight)) return;
    PriorityQueue<Event>::Handle event = events_.create(y, convergence_point, middle);
    middle->event = event.get();
    events_.push(std::move(event));
}

void VoronoiSweep::delete_event(Arc* arc) {
    if (arc->event == nullptr) return;
    events_.remove(static_cast<std::uint64_t>(arc->event->index));
    arc->event = nullptr;
}

Point VoronoiSweep::compute_convergence_point(const Point& point1, const Point& point2, const Point& point3,
                                              double& y) const {
    const Point v1 = (point1 - point2).orthogonal();
    const Point v2 = (point2 - point3).orthogonal();
    const Point delta = 0.5 * (point3 - point1);
    const double denominator = v1.det(v2);
    const double t = delta.det(v2) / denominator;
    const Point center = 0.5 * (point1 + point2) + t * v1;
    // Point::distance's formula, spelled out: this runs for every
    // candidate circle event and the call is not inlined.
    const Point to_point1 = point1 - center;
    const double r = std::sqrt(to_point1.x * to_point1.x + to_point1.y * to_point1.y);
    y = center.y - r;
    return center;
}

// Two entries per neighbouring pair and at most five corners per cell, at
// most one slot array per arc: reserving that much keeps the entries and the
// slot arrays where they are while references to them are held.
void VoronoiSweep::BoxClosing::reset(std::size_t arc_count, std::uint64_t site_count) {
    box_vertices.clear();
    bounded_cells.clear();
    cell_slots.clear();
    box_vertices.reserve(7 * arc_count);
    bounded_cells.reserve(arc_count);
    cell_slots.reserve(arc_count);
    slots_of_site.assign(site_count, kNoSlots);
}

VoronoiSweep::BoxClosing::Slots& VoronoiSweep::BoxClosing::slots_of(std::uint64_t site) {
    if (slots_of_site[site] == kNoSlots) {
        slots_of_site[site] = static_cast<std::uint32_t>(cell_slots.size());
        bounded_cells.push_back(site);
        cell_slots.emplace_back();
    }
    return cell_slots[slots_of_site[site]];
}

bool VoronoiSweep::close_against_box(Box box) {
    box = enlarged_to_hold_sites_and_vertices(box);
    if (beachline_.empty()) return true;
    closing_.reset(count_arcs(), diagram_.site_count());
    const bool crossings_consistent = add_box_crossings(box, closing_);
    const bool corners_consistent = add_box_corners(box, closing_);
    const bool box_edges_consistent = add_half_edges_along_box(closing_);
    return crossings_consistent && corners_consistent && box_edges_consistent && cells_tile(box);
}

bool VoronoiSweep::cells_tile(const Box& box) const {
    // Each half-edge adds its part of its cell's doubled area; the parts of
    // cells that overlap, or of a loop left open, do not add up to the box.
    // A lone site has no edges and no polygon: nothing to tile.
    if (diagram_.half_edges().empty()) return true;
    double doubled_area = 0.0;
    for (const HalfEdge& half_edge : diagram_.half_edges()) {
        if (half_edge.origin == nullptr || half_edge.destination == nullptr) return false;
        doubled_area += half_edge.origin->point.det(half_edge.destination->point);
    }
    const double box_doubled_area = 2 * (box.right - box.left) * (box.top - box.bottom);
    return std::fabs(doubled_area - box_doubled_area) <= kTilingTolerance * box_doubled_area;
}

Box VoronoiSweep::enlarged_to_hold_sites_and_vertices(Box box) const {
    // Every site and vertex inside the box: finite edges then need no clipping,
    // and each infinite edge's ray starts inside (its origin is the midpoint
    // of two sites), so it leaves through the side it really crosses.
    for (std::uint64_t i = 0; i < diagram_.site_count(); ++i) {
        const Point& p = diagram_.site(i)->point;
        box.left = std::min(box.left, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.right = std::max(box.right, p.x);
        box.top = std::max(box.top, p.y);
    }
    for (const Vertex& vertex : diagram_.vertices()) {
        box.left = std::min(box.left, vertex.point.x);
        box.bottom = std::min(box.bottom, vertex.point.y);
        box.right = std::max(box.right, vertex.point.x);
        box.top = std::max(box.top, vertex.point.y);
    }
    return box;
}

std::size_t VoronoiSweep::count_arcs() const {
    std::size_t arc_count = 0;
    for (Arc* arc = beachline_.leftmost_arc(); !beachline_.is_nil(arc); arc = arc->next) ++arc_count;
    return arc_count;
}

bool VoronoiSweep::add_box_crossings(const Box& box, BoxClosing& closing) {
    bool consistent = true;
    Arc* left_arc = beachline_.leftmost_arc();
    for (Arc* right_arc = left_arc->next; !beachline_.is_nil(right_arc);
         left_arc = right_arc, right_arc = right_arc->next) {
        const Point& left_point = left_arc->site->point;
        const Point& right_point = right_arc->site->point;
        const Point direction = (left_point - right_point).orthogonal();
        const Point origin = 0.5 * (left_point + right_point);
        const Box::Intersection intersection = box.first_intersection(origin, direction);
        if (intersection.side == Box::NONE) {
            consistent = false;
            continue;
        }
        Vertex* vertex = diagram_.create_vertex(intersection.point);
        end_edge_at(left_arc, right_arc, vertex);
        const int s = intersection.side;
        BoxClosing::Slots& left_slots = closing.slots_of(left_arc->site->index);
        BoxClosing::Slots& right_slots = closing.slots_of(right_arc->site->index);
        if (left_slots[2 * s + 1] != nullptr) consistent = false;
        if (right_slots[2 * s] != nullptr) consistent = false;
        left_slots[2 * s + 1] = closing.add(BoxVertex{nullptr, vertex, left_arc->right_half_edge});
        right_slots[2 * s] = closing.add(BoxVertex{right_arc->left_half_edge, vertex, nullptr});
    }
    return consistent;
}

bool VoronoiSweep::add_box_corners(const Box& box, BoxClosing& closing) {
    // A cell that departs from a side without arriving at it comes round the
    // corner where that side begins, and one that arrives without departing
    // goes on round the corner where it ends. Side 0 is visited once more at
    // the end: the corner after side 3 can leave it with an arrival only.
    bool consistent = true;
    for (BoxClosing::Slots& slots : closing.cell_slots) {
        for (int i = 0; i < 5; ++i) {
            const int side = i % 4;
            const int next_side = (side + 1) % 4;
            const int prev_side = (side + 3) % 4;
            if (slots[2 * side] == nullptr && slots[2 * side + 1] != nullptr) {
                Vertex* corner = diagram_.create_corner(box, static_cast<Box::Side>(side));
                BoxVertex* entry = closing.add(BoxVertex{nullptr, corner, nullptr});
                if (slots[2 * prev_side + 1] != nullptr) consistent = false;
                slots[2 * prev_side + 1] = entry;
                slots[2 * side] = entry;
            } else if (slots[2 * side] != nullptr && slots[2 * side + 1] == nullptr) {
                Vertex* corner = diagram_.create_corner(box, static_cast<Box::Side>(next_side));
                BoxVertex* entry = closing.add(BoxVertex{nullptr, corner, nullptr});
                if (slots[2 * next_side] != nullptr) consistent = false;
                slots[2 * side + 1] = entry;
                slots[2 * next_side] = entry;
            }
        }
    }
    return consistent;
}

bool VoronoiSweep::add_half_edges_along_box(BoxClosing& closing) {
    bool consistent = true;
    for (std::size_t k = 0; k < closing.cell_slots.size(); ++k) {
        BoxClosing::Slots& slots = closing.cell_slots[k];
        for (int s = 0; s < 4; ++s) {
            BoxVertex* arrival = slots[2 * s];
            BoxVertex* departure = slots[2 * s + 1];
            if (arrival == nullptr) continue;
            // Only overwritten slots (degenerate input) leave an arrival without
            // a departure; the half-edge then stays open rather than invented.
            if (departure == nullptr) consistent = false;
            HalfEdge* half_edge = diagram_.create_half_edge(diagram_.cell(closing.bounded_cells[k]));
            half_edge->origin = arrival->vertex;
            arrival->next_half_edge = half_edge;
            half_edge->prev = arrival->prev_half_edge;
            if (arrival->prev_half_edge != nullptr) arrival->prev_half_edge->next = half_edge;
            if (departure == nullptr) continue;
            half_edge->destination = departure->vertex;
            departure->prev_half_edge = half_edge;
            half_edge->next = departure->next_half_edge;
            if (departure->next_half_edge != nullptr) departure->next_half_edge->prev = half_edge;
        }
    }
    return consistent;
}

VoronoiDiagram VoronoiSweep::take_diagram() { return std::move(diagram_); }

}  // namespace polycover
