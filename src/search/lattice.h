#pragma once

#include <vector>

#include "geometry/point.h"

namespace polycover {

// The point of the region nearest to p: p itself when it lies in the region,
// else the nearest point of the border's edges (p outside the border) or of
// the edges of the first hole containing p.
Point region_projection(Point p);

// Distance from p to the region: 0 inside, else the distance to
// region_projection(p).
double find_minimun_distance(Point p);

// Up to n points of a randomly anchored, randomly turned hexagonal lattice of
// spacing sqrt(3) * r: the anchor (a random point of the region), then the
// lattice points in the region ring by ring, then lattice points just outside
// it (within 0.7 r, or 0.5 r when the region has holes), nearest first.
std::vector<Point> find_lattice_points(int n, double r);

// Exactly n lattice points: draws lattices of spacing parameter r until one
// yields n points, shrinking r by 1 % after every 101 failed draws.
std::vector<Point> generate_lattice_points(int n, double r);

}  // namespace polycover
