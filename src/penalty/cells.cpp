#include "penalty/cells.h"

#include <utility>

#include "penalty/local_pieces.h"
#include "voronoi/generate_diagram.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

ClippedCells::ClippedCells(const Region& region) : clipper_(region) {}

void ClippedCells::prepare_local_pieces(const std::vector<Point>& points, double h) {
    std::vector<Polygon> squares;
    squares.reserve(points.size());
    for (const Point& p : points) {
        squares.push_back({{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}});
    }
    // Without pieces every local evaluation fails, as it must when the
    // squares leave the clipper's range.
    pieces_.set_pieces(clipper_.clip_pieces(squares).value_or(std::vector<std::vector<Polygon>>{}));
}

bool ClippedCells::unclipped_cells(const std::vector<Point>& points, NeighbourLists lists) {
    if (points.size() < 2) {
        if (lists == NeighbourLists::rebuild) {
            neighbours_.resize(points.size());
            for (std::vector<int>& list : neighbours_) list.assign(4, -1);
        }
        unclipped_.resize(points.size());
        if (!points.empty()) {
            const BoundingBox& box = clipper_.diagram_box();
            unclipped_[0].assign(
                {{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}});
        }
        return true;
    }
    return voronoi_cells(points, clipper_.diagram_box(), sweep_, unclipped_,
                         lists == NeighbourLists::rebuild ? &neighbours_ : nullptr, strips_.get());
}

// Only cells that touch their site's piece (typically along the border, where
// the diagram's box meets it) need the general clipper.
bool ClippedCells::clip_to_local_pieces(CellVertices& cells) {
    // Resizing keeps the vertex lists' storage from the previous evaluation.
    cells.resize(unclipped_.size());
    for (std::size_t i = 0; i < unclipped_.size(); ++i) {
        if (pieces_.clip(i, unclipped_[i], cells[i], near_paths_)) continue;
        if (!clipper_.clip_to_piece(unclipped_[i], near_paths_, cells[i])) return false;
    }
    return true;
}

bool ClippedCells::build(const std::vector<Point>& points, CellClipping clipping, NeighbourLists lists,
                         CellVertices& cells) {
    if (clipping == CellClipping::local_pieces && pieces_.pieces().size() != points.size()) return false;
    if (!unclipped_cells(points, lists) || unclipped_.size() != points.size()) return false;
    if (clipping == CellClipping::whole_region) return clipper_.clip_cells(unclipped_, cells);
    return clip_to_local_pieces(cells);
}

}  // namespace polycover
