#include "clipping/clip.h"

#include <span>
#include <utility>

namespace {

std::vector<Point> flatten(const std::vector<Polygon>& paths) {
    std::size_t count = 0;
    for (const Polygon& path : paths) count += path.size();
    std::vector<Point> points;
    points.reserve(count);
    for (const Polygon& path : paths) points.insert(points.end(), path.begin(), path.end());
    return points;
}

}  // namespace

Clip::Clip(std::vector<Polygon> subject, Polygon border, std::vector<Polygon> holes)
    : mSubject(std::move(subject)), mBorder(std::move(border)), mHoles(std::move(holes)) {}

Clip::Clip(std::vector<Polygon> subject, std::vector<std::vector<Polygon>> borders, std::vector<Polygon> holes)
    : mSubject(std::move(subject)), mBorders(std::move(borders)), mHoles(std::move(holes)) {}

Paths Clip::region_piece(PathClipper& clipper, const Polygon& cell) const {
    Paths inside = clipper.Intersect(std::span<const Polygon>(&cell, 1), std::span<const Polygon>(&mBorder, 1));
    // Without holes the difference would only hand back the intersection.
    if (mHoles.empty() || inside.empty()) return inside;
    return clipper.Difference(inside, mHoles);
}

std::vector<std::vector<Point>> Clip::clip() const {
    PathClipper clipper;
    std::vector<std::vector<Point>> cells;
    cells.reserve(mSubject.size());
    for (const Polygon& cell : mSubject) cells.push_back(flatten(region_piece(clipper, cell)));
    return cells;
}

std::vector<std::vector<Polygon>> Clip::clip_border() const {
    PathClipper clipper;
    std::vector<std::vector<Polygon>> pieces;
    pieces.reserve(mSubject.size());
    for (const Polygon& cell : mSubject) pieces.push_back(region_piece(clipper, cell));
    return pieces;
}

std::vector<std::vector<Point>> Clip::clip_acc() const {
    PathClipper clipper;
    std::vector<std::vector<Point>> cells;
    cells.reserve(mSubject.size());
    for (std::size_t i = 0; i < mSubject.size(); ++i) {
        const std::span<const Polygon> piece =
            i < mBorders.size() ? std::span<const Polygon>(mBorders[i]) : std::span<const Polygon>();
        cells.push_back(flatten(clipper.Intersect(std::span<const Polygon>(&mSubject[i], 1), piece)));
    }
    return cells;
}
