#include "voronoi/generate_diagram.h"

#include <utility>

#include "problem/state.h"
#include "voronoi/box.h"
#include "voronoi/fortune_algorithm.h"

namespace polycover {

VoronoiDiagram generate_diagram(std::vector<Point> points) {
    FortuneAlgorithm algorithm(std::move(points));
    algorithm.construct();
    algorithm.bound(Box{x_min, y_min, x_max, y_max});
    return algorithm.getDiagram();
}

}  // namespace polycover
