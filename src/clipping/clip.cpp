#include "clipping/clip.h"

#include <algorithm>
#include <span>
#include <utility>

#include "clipping/clipper_adapter.h"
#include "clipping/region_interior.h"
#include "geometry/polygon_contact.h"

namespace polycover {

namespace {

std::vector<Point> flatten(const Paths& paths) {
    std::size_t count = 0;
    for (const Polygon& path : paths) count += path.size();
    std::vector<Point> points;
    points.reserve(count);
    for (const Polygon& path : paths) points.insert(points.end(), path.begin(), path.end());
    return points;
}

std::span<const Polygon> single(const Polygon& polygon) { return std::span<const Polygon>(&polygon, 1); }

// Boxes closer than this count as overlapping, so that rounding to the
// clipping grid cannot make a hole that touches a piece matter.
constexpr double box_margin = 1e-9;

// Cuts cells down to one region, reusing the clipping engine, the holes'
// bounding boxes and a buffer of nearby holes across the cells of one call.
// Cells well inside the region bypass the clipper.
class RegionClipper {
public:
    RegionClipper(const Polygon& border, const std::vector<Polygon>& holes)
        : mBorder(border), mHoles(holes), mInterior(border, holes) {}

    // The part of the region the cell covers, as boundary paths.
    Paths piece(const Polygon& cell) {
        Polygon whole;
        if (mInterior.holds(cell, whole)) return Paths{std::move(whole)};
        return clipped_piece(cell);
    }

    // The vertices of all paths of the cell's piece.
    std::vector<Point> piece_vertices(const Polygon& cell) {
        std::vector<Point> whole;
        if (mInterior.holds(cell, whole)) return whole;
        return flatten(clipped_piece(cell));
    }

private:
    Paths clipped_piece(const Polygon& cell) {
        Paths inside = mClipper.Intersect(single(cell), single(mBorder));
        if (inside.empty()) return inside;
        BoundingBox bounds;
        for (const Polygon& path : inside) bounds.add(path);
        // Holes clear of the piece cannot change it; with none left the
        // difference would only hand back the intersection.
        std::size_t near = 0;
        for (std::size_t i = 0; i < mHoles.size(); ++i) {
            if (!bounds.overlaps(mInterior.hole_boxes()[i], box_margin)) continue;
            if (near == mNearHoles.size()) mNearHoles.emplace_back();
            mNearHoles[near++] = mHoles[i];
        }
        if (near == 0) return inside;
        return mClipper.Difference(inside, std::span<const Polygon>(mNearHoles.data(), near));
    }

    PathClipper mClipper;
    const Polygon& mBorder;
    const std::vector<Polygon>& mHoles;
    RegionInterior mInterior;
    std::vector<Polygon> mNearHoles;
};

}  // namespace

Clip::Clip(std::vector<Polygon> subject, Polygon border, std::vector<Polygon> holes)
    : mSubject(std::move(subject)), mBorder(std::move(border)), mHoles(std::move(holes)) {}

Clip::Clip(std::vector<Polygon> subject, std::vector<std::vector<Polygon>> borders, std::vector<Polygon> holes)
    : mSubject(std::move(subject)), mBorders(std::move(borders)), mHoles(std::move(holes)) {}

std::vector<std::vector<Point>> Clip::clip() const {
    RegionClipper region(mBorder, mHoles);
    std::vector<std::vector<Point>> cells;
    cells.reserve(mSubject.size());
    for (const Polygon& cell : mSubject) cells.push_back(region.piece_vertices(cell));
    return cells;
}

std::vector<std::vector<Polygon>> Clip::clip_border() const {
    RegionClipper region(mBorder, mHoles);
    std::vector<std::vector<Polygon>> pieces;
    pieces.reserve(mSubject.size());
    for (const Polygon& cell : mSubject) pieces.push_back(region.piece(cell));
    return pieces;
}

std::vector<std::vector<Point>> Clip::clip_acc() const {
    PathClipper clipper;
    std::vector<std::vector<Point>> cells;
    cells.reserve(mSubject.size());
    for (std::size_t i = 0; i < mSubject.size(); ++i) {
        // A subject without a precomputed piece has nothing to meet.
        const std::span<const Polygon> piece =
            i < mBorders.size() ? std::span<const Polygon>(mBorders[i]) : std::span<const Polygon>();
        cells.push_back(flatten(clipper.Intersect(single(mSubject[i]), piece)));
    }
    return cells;
}

}  // namespace polycover
