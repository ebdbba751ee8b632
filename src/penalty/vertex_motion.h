#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "clipping/region_edge_grid.h"
#include "geometry/point.h"

namespace polycover {

// How a clipped cell vertex moves when one coordinate of the site whose cell
// is being processed moves: (du, dv), the derivatives of its (u, v).
using VertexDerivative = std::pair<double, double>;

// The vertex-motion gradient of the coverage term, one site at a time. Holds
// the region's edge grid (whose edges fix the vertices where a bisector meets
// the boundary) by reference and, for the site being processed, the equidistant neighbours of
// each of its cell's vertices. Not thread-safe: one per penalty.
class VertexMotion {
public:
    explicit VertexMotion(const RegionEdgeGrid& grid) : mGrid(grid) {}
    VertexMotion(RegionEdgeGrid&&) = delete;

    // Prepares site `site`: entry j lists the diagram neighbours of the site
    // (from `site_neighbours`) that are as far from vertex j of `cell` as the
    // site is (within 1e-9). Of more than two such neighbours, those whose
    // midpoint with the site lies on the vertex (diametrically opposite
    // sites) are dropped.
    void prepare_site(int site, const std::vector<Point>& points, const std::vector<Point>& cell,
                      const std::vector<int>& site_neighbours);

    // The equidistant neighbours of vertex j of the prepared site's cell.
    const std::vector<int>& vertex_neighbours(std::size_t j) const { return mVertexNeighbours[j]; }

    // Derivatives of vertex t of the prepared site's cell, at `vertex`, with
    // respect to the x (derivative_x) or y (derivative_y) of the site: with no
    // equidistant neighbour the vertex is a fixed region corner; with one it
    // is where the moving bisector crosses a fixed boundary edge; with two it
    // is the circumcentre of the three sites. Degenerate cases (more than two
    // neighbours, a neighbour aligned with the site along the axis, no
    // boundary edge through a one-neighbour vertex, parallel lines) hold the
    // vertex fixed: (0, 0).
    VertexDerivative derivative_x(const std::vector<Point>& points, int site, int t, Point vertex) const;
    VertexDerivative derivative_y(const std::vector<Point>& points, int site, int t, Point vertex) const;

    // End points of the last region edge near p (border edges first, then
    // the holes' edges, all in order) whose supporting line passes through p
    // within the collinearity tolerance: RegionEdgeGrid::edge_through.
    std::optional<std::pair<Point, Point>> edge_through(Point p) const { return mGrid.edge_through(p); }

    // Derivative of the coverage term at radius r with respect to the x (or
    // y) of the prepared site, following the motion of the vertices of its
    // cell, including the change of each shared vertex's excess in the
    // neighbouring cells.
    double site_gradient_x(int site, const std::vector<Point>& points, double r, const std::vector<Point>& cell) const;
    double site_gradient_y(int site, const std::vector<Point>& points, double r, const std::vector<Point>& cell) const;

private:
    using Rule = VertexDerivative (VertexMotion::*)(const std::vector<Point>&, int, int, Point) const;
    // edge_through(vertex) for vertex t of the prepared site's cell.
    const std::optional<std::pair<Point, Point>>& edge_through_vertex(int t, Point vertex) const;
    VertexDerivative crossing_x(Point p, Point q, int t, Point vertex) const;
    VertexDerivative crossing_y(Point p, Point q, int t, Point vertex) const;
    double motion_derivative(int site, const std::vector<Point>& points, double r, const std::vector<Point>& cell,
                             Point axis, Rule derivative) const;

    const RegionEdgeGrid& mGrid;
    // Entries past the current cell's size are leftovers of earlier sites,
    // kept so that the lists' storage is reused.
    std::vector<std::vector<int>> mVertexNeighbours;
    // The edge through each vertex of the prepared site's cell, once asked for.
    struct KnownEdge {
        bool known = false;
        Point at;
        std::optional<std::pair<Point, Point>> edge;
    };
    mutable std::vector<KnownEdge> mEdges;
};

}  // namespace polycover
