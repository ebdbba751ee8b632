#pragma once

#include <utility>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// How a clipped cell vertex moves when one coordinate of the site whose cell
// is being processed moves: (du, dv), the derivatives of its (u, v).
using VertexDerivative = std::pair<double, double>;

// Rebuilds `vertex_neighbors` for site n: entry j lists the diagram
// neighbours of site n (from `neighbors`[n]) that are as far from vertex j of
// `voronoi` as site n is (within 1e-9). Of more than two such neighbours, those
// whose midpoint with site n lies on the vertex (diametrically opposite sites)
// are dropped. Entries past voronoi.size() are leftovers of earlier sites, kept
// so that the lists' storage is reused.
void build_vertex_neighbors(int n, const std::vector<Point>& points, const std::vector<Point>& voronoi);

// Derivatives of vertex t of site n's vertex list, at `vertex`, with respect to
// the x (duv_x) or y (duv_y) of site n, read from `vertex_neighbors`[t]: with no
// equidistant neighbour the vertex is a fixed region corner; with one it is
// where the moving bisector crosses a fixed boundary edge; with two it is the
// circumcentre of the three sites. Degenerate cases (more than two neighbours,
// a neighbour aligned with the site along the axis, no boundary edge through a
// one-neighbour vertex, parallel lines) hold the vertex fixed: (0, 0).
VertexDerivative duv_x(const std::vector<Point>& points, int n, int t, Point vertex);
VertexDerivative duv_y(const std::vector<Point>& points, int n, int t, Point vertex);

// End points of the last region edge (border edges first, then the holes'
// edges, all in order) whose supporting line passes through p within the
// collinearity tolerance; ((0, 0), (0, 0)) when there is none.
std::pair<Point, Point> find_line(Point p);

// Derivative of the coverage term at radius r with respect to the x (or y) of
// site n, following the motion of the vertices of its vertex list `voronoi`,
// including the change of each shared vertex's excess in the neighbouring
// cells. Needs `vertex_neighbors` built for site n.
double computer_x_gradient(int n, const std::vector<Point>& points, double r, const std::vector<Point>& voronoi);
double computer_y_gradient(int n, const std::vector<Point>& points, double r, const std::vector<Point>& voronoi);

}  // namespace polycover
