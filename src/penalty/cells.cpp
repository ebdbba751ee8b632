#include "penalty/cells.h"

#include <algorithm>
#include <utility>

#include "penalty/local_pieces.h"
#include "voronoi/generate_diagram.h"
#include "voronoi/voronoi_diagram.h"

namespace polycover {

namespace {
// Fewer cells per thread would cost more in handing them out than it saves.
constexpr std::size_t kLeastCellsPerShare = 1000;
}  // namespace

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

void ClippedCells::clip_share(std::size_t first, std::size_t last, ClippingShare& share, CellVertices& cells) {
    share.left.clear();
    for (std::size_t i = first; i < last; ++i) {
        if (pieces_.clip(i, unclipped_[i], cells[i], share.near_paths, share.cutter)) continue;
        share.left.push_back(i);
        if (share.left_paths.size() < share.left.size()) share.left_paths.emplace_back();
        share.left_paths[share.left.size() - 1] = share.near_paths;
    }
}

// Only cells that touch their site's piece (typically along the border, where
// the diagram's box meets it) need the general clipper, which has one set of
// buffers: the threads cut the others, each cell alone, so that the cells
// come out the same for any number of threads.
bool ClippedCells::clip_to_local_pieces(CellVertices& cells) {
    // Resizing keeps the vertex lists' storage from the previous evaluation.
    const std::size_t n = unclipped_.size();
    cells.resize(n);
    const std::size_t shares =
        pool_ != nullptr ? std::clamp<std::size_t>(n / kLeastCellsPerShare, 1, pool_->threads()) : 1;
    if (shares_.size() < shares) shares_.resize(shares);
    if (shares == 1) {
        clip_share(0, n, shares_[0], cells);
    } else {
        pool_->run(static_cast<int>(shares), [&](int s) {
            const auto k = static_cast<std::size_t>(s);
            clip_share(k * n / shares, (k + 1) * n / shares, shares_[k], cells);
        });
    }
    for (std::size_t s = 0; s < shares; ++s) {
        const ClippingShare& share = shares_[s];
        for (std::size_t k = 0; k < share.left.size(); ++k) {
            const std::size_t i = share.left[k];
            if (!clipper_.clip_to_piece(unclipped_[i], share.left_paths[k], cells[i])) return false;
        }
    }
    return true;
}

bool ClippedCells::build(const std::vector<Point>& points, CellClipping clipping, NeighbourLists lists,
                         CellVertices& cells) {
    if (clipping == CellClipping::local_pieces && pieces_.pieces().size() != points.size()) return false;
    if (!unclipped_cells(points, lists) || unclipped_.size() != points.size()) return false;
    if (clipping == CellClipping::whole_region) return clipper_.clip_cells(unclipped_, cells, pool_);
    return clip_to_local_pieces(cells);
}

}  // namespace polycover
