#include "clipping/clipper_adapter.h"

#include <cmath>

#include <polyclipping/clipper.hpp>

namespace polycover {

namespace {

constexpr double kScale = 1e10;
// Magnitudes the library accepts after scaling (its hiRange, 2^62 - 1). Every
// double below 2^62 rounds to at most 2^62 - 512, so a strict test suffices.
constexpr double kScaledLimit = 4611686018427387904.0;

const Polygon& path_at(std::span<const Polygon> paths, std::size_t i) { return paths[i]; }
const Polygon& path_at(PathRefs paths, std::size_t i) { return *paths[i]; }

// Fills `out` with the scaled path set, reusing its storage; false when a
// coordinate is not finite or out of range.
template <class PathSet>
bool scale_paths(PathSet in, ClipperLib::Paths& out) {
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Polygon& source = path_at(in, i);
        ClipperLib::Path& path = out[i];
        path.resize(source.size());
        for (std::size_t k = 0; k < source.size(); ++k) {
            const std::optional<GridPoint> p = to_clipping_grid(source[k]);
            if (!p) return false;
            path[k] = ClipperLib::IntPoint(p->x, p->y);
        }
    }
    return true;
}

// Replaces `out` by the path set back in doubles, reusing its storage.
void unscale_paths(const ClipperLib::Paths& in, Paths& out) {
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        out[i].clear();
        out[i].reserve(in[i].size());
        for (const ClipperLib::IntPoint& p : in[i]) out[i].push_back(from_clipping_grid(GridPoint{p.X, p.Y}));
    }
}

ClipperLib::ClipType clip_type(PathClipper::Operation operation) {
    return operation == PathClipper::Operation::intersection ? ClipperLib::ctIntersection : ClipperLib::ctDifference;
}

// Rounds half away from zero, as std::llround does, without the library
// call (every vertex of every clipped cell passes here). Truncation is exact
// below 2^63, and so is the fraction left, since from 2^52 on every double is
// an integer.
long long round_to_integer(double x) {
    long long t = static_cast<long long>(x);
    const double fraction = x - static_cast<double>(t);
    if (fraction >= 0.5) ++t;
    if (fraction <= -0.5) --t;
    return t;
}

}  // namespace

bool within_clipping_range(Point p) {
    // NaN fails the comparison too.
    return std::fabs(p.x * kScale) < kScaledLimit && std::fabs(p.y * kScale) < kScaledLimit;
}

std::optional<GridPoint> to_clipping_grid(Point p) {
    if (!within_clipping_range(p)) return std::nullopt;
    return GridPoint{round_to_integer(p.x * kScale), round_to_integer(p.y * kScale)};
}

// Division by the exact power of ten gives the double nearest to the decimal
// value, so equal grid vertices always map to equal doubles.
Point from_clipping_grid(GridPoint p) {
    return Point(static_cast<double>(p.x) / kScale, static_cast<double>(p.y) / kScale);
}

struct PathClipper::Engine {
    ClipperLib::Clipper clipper;
    ClipperLib::Paths subject;
    ClipperLib::Paths clip;
    ClipperLib::Paths solution;

    template <class ClipSet>
    bool execute(ClipperLib::ClipType type, std::span<const Polygon> subject_in, ClipSet clip_in, Paths& out) {
        if (!scale_paths(subject_in, subject) || !scale_paths(clip_in, clip)) return false;
        clipper.Clear();
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
        // The library also declines when the input spans no scanline (only
        // degenerate paths): the answer is then empty.
        if (!clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
            out.clear();
            return true;
        }
        unscale_paths(solution, out);
        return true;
    }

    template <class ClipSet>
    std::optional<Paths> execute(ClipperLib::ClipType type, std::span<const Polygon> subject_in, ClipSet clip_in) {
        Paths out;
        if (!execute(type, subject_in, clip_in, out)) return std::nullopt;
        return out;
    }
};

PathClipper::PathClipper() : engine_(std::make_unique<Engine>()) {}

PathClipper::~PathClipper() = default;

PathClipper::PathClipper(PathClipper&&) noexcept = default;

PathClipper& PathClipper::operator=(PathClipper&&) noexcept = default;

std::optional<Paths> PathClipper::intersect(std::span<const Polygon> subject, std::span<const Polygon> clip) {
    return engine_->execute(ClipperLib::ctIntersection, subject, clip);
}

std::optional<Paths> PathClipper::intersect(std::span<const Polygon> subject, PathRefs clip) {
    return engine_->execute(ClipperLib::ctIntersection, subject, clip);
}

std::optional<Paths> PathClipper::difference(std::span<const Polygon> subject, std::span<const Polygon> clip) {
    return engine_->execute(ClipperLib::ctDifference, subject, clip);
}

std::optional<Paths> PathClipper::difference(std::span<const Polygon> subject, PathRefs clip) {
    return engine_->execute(ClipperLib::ctDifference, subject, clip);
}

bool PathClipper::run(Operation operation, std::span<const Polygon> subject, std::span<const Polygon> clip,
                      Paths& out) {
    return engine_->execute(clip_type(operation), subject, clip, out);
}

bool PathClipper::run(Operation operation, std::span<const Polygon> subject, PathRefs clip, Paths& out) {
    return engine_->execute(clip_type(operation), subject, clip, out);
}

}  // namespace polycover
