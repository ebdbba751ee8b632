#pragma once

#include <optional>
#include <vector>

#include "clipping/clipper_adapter.h"
#include "clipping/region_interior.h"
#include "geometry/point.h"
#include "problem/region.h"

namespace polycover {

// Cuts polygons (Voronoi cells, or the squares around centres) down to a
// region: inside its border and outside every hole. Keeps the clipping
// engine, the holes' bounding boxes and its buffers from call to call, so a
// search makes one and uses it at every evaluation; cells well inside the
// region bypass the clipper. Holds the region by reference, so the region
// must outlive it. Not thread-safe: one per search.
class RegionClipper {
public:
    explicit RegionClipper(const Region& region);
    explicit RegionClipper(Region&&) = delete;

    // Each cell against the whole region, one entry per cell in cell order,
    // empty when the cell misses the region. An entry is flattened: the
    // vertices of all pieces and of enclosed holes follow one another, so it
    // is a point set, not a simple polygon. `out` is replaced, reusing the
    // storage of its entries; it must not be `cells` itself.
    // A cell with a non-finite vertex gets an empty entry. False, with `out`
    // unspecified, when a finite coordinate lies outside the clipper's range
    // (as for every operation below that can fail).
    [[nodiscard]] bool clip_cells(const std::vector<Polygon>& cells, std::vector<std::vector<Point>>& out);

    // As clip_cells, but keeping the separate boundary paths of each
    // subject's piece of the region.
    std::optional<std::vector<std::vector<Polygon>>> clip_pieces(const std::vector<Polygon>& subjects);

    // The cell against the given paths of its own precomputed piece of the
    // region only (intersection; the holes are not applied again), flattened
    // into `out` like an entry of clip_cells. Empty when no paths are given.
    [[nodiscard]] bool clip_to_piece(const Polygon& cell, PathRefs piece_paths, std::vector<Point>& out);

private:
    std::optional<Paths> clipped_piece(const Polygon& cell);

    const Region& mRegion;
    PathClipper mClipper;
    RegionInterior mInterior;
    std::vector<const Polygon*> mNearHoles;
};

}  // namespace polycover
