#pragma once

#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "voronoi/box.h"
#include "voronoi/stable_pool.h"

namespace polycover {

// Half-width of the origin-centred square that far-reaching cells are cut to.
// Nearly collinear sites put circle-event vertices, and with them the box the
// diagram is closed against, arbitrarily far out (as far as overflow). Cutting
// such cells here keeps every vertex handed on within what the clipper's
// fixed-point grid holds, at no cost to the part of a cell that matters:
// regions lie well inside this square.
constexpr double kFarCellLimit = 1000.0;

// Half-edge model of one Voronoi diagram: each site owns one cell, each cell is
// bounded by a loop of directed half-edges, and every edge between two cells is
// a pair of opposite half-edges (twins). Records point at each other with plain
// pointers whose targets never move, and the diagram owns all of them.
class VoronoiDiagram {
public:
    struct HalfEdge;
    struct Cell;

    struct Site {
        std::uint64_t index;
        Point point;
        Cell* cell;
    };

    struct Vertex {
        Point point;
    };

    struct HalfEdge {
        Vertex* origin = nullptr;
        Vertex* destination = nullptr;
        // Null for a half-edge that runs along the box.
        HalfEdge* twin = nullptr;
        Cell* incident_face;
        HalfEdge* prev = nullptr;
        HalfEdge* next = nullptr;
    };

    struct Cell {
        Site* site;
        // One half-edge of the boundary loop; null while the cell has none.
        HalfEdge* outer_component;
    };

    // One site with an empty cell per point, in input order.
    explicit VoronoiDiagram(const std::vector<Point>& points);
    // As the constructor, keeping the storage of every record.
    void reset(const std::vector<Point>& points);

    VoronoiDiagram(const VoronoiDiagram&) = delete;
    VoronoiDiagram& operator=(const VoronoiDiagram&) = delete;
    // Member-wise: the storage of all four containers is taken over, so every
    // internal pointer stays valid.
    VoronoiDiagram(VoronoiDiagram&&) = default;
    VoronoiDiagram& operator=(VoronoiDiagram&&) = default;

    Site* site(std::uint64_t i) { return &sites_[i]; }
    const Site* site(std::uint64_t i) const { return &sites_[i]; }
    std::uint64_t site_count() const { return sites_.size(); }
    Cell* cell(std::uint64_t i) { return &cells_[i]; }
    const Cell* cell(std::uint64_t i) const { return &cells_[i]; }
    const StablePool<Vertex>& vertices() const { return vertices_; }
    const StablePool<HalfEdge>& half_edges() const { return half_edges_; }

    // One counter-clockwise polygon per site that has a boundary loop, in site
    // order; a vertex equal to the previous or the first kept one is skipped,
    // and cells reaching beyond |x|, |y| <= kFarCellLimit are cut to that
    // square.
    std::vector<Polygon> result() const;
    // As result(), and replaces the contents of neighbors with one list per
    // polygon: for each half-edge of the loop, the index of the site across
    // it, or -1 along the box.
    std::vector<Polygon> result_with_neighbors(std::vector<std::vector<int>>& neighbors) const;
    // As result() and result_with_neighbors(), into `cells`, whose contents
    // are replaced. These two reuse the storage of the lists they hold, so a
    // caller that keeps them from diagram to diagram stops allocating.
    void result_into(std::vector<Polygon>& cells) const;
    void result_with_neighbors_into(std::vector<Polygon>& cells, std::vector<std::vector<int>>& neighbors) const;

private:
    friend class VoronoiSweep;

    Vertex* create_vertex(Point point);
    // The corner at which side begins when the box is walked counter-clockwise;
    // null for a value outside the four sides.
    Vertex* create_corner(Box box, Box::Side side);
    // The first half-edge created for a cell becomes its outer_component.
    HalfEdge* create_half_edge(Cell* cell);
    // Room for the records a sweep over count sites creates, so that a whole
    // diagram lives in one chunk per record type.
    void reserve_records(std::size_t count);

    void extract_cells(std::vector<Polygon>& cells, std::vector<std::vector<int>>* neighbor_lists) const;
    void extract_cell(const Cell& cell, Polygon& polygon, std::vector<int>* neighbor_list) const;

    std::vector<Site> sites_;
    std::vector<Cell> cells_;
    StablePool<Vertex> vertices_;
    StablePool<HalfEdge> half_edges_;
    // Indices of the sites in the order the sweep inserted them. A cell's
    // records are created while its site is on the beach line, so extracting
    // cells in this order walks memory that is still in cache; in index order
    // every step would be a cache miss on large inputs.
    std::vector<std::uint64_t> sweep_order_;
};

}  // namespace polycover
