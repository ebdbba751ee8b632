#include "clipping/clipper_adapter.h"

#include <cmath>

#include <polyclipping/clipper.hpp>

namespace {

constexpr double kScale = 1e10;
// Magnitudes the library accepts after scaling (its hiRange, 2^62 - 1). Every
// double below 2^62 rounds to at most 2^62 - 512, so a strict test suffices.
constexpr double kScaledLimit = 4611686018427387904.0;

// Fills `out` with the scaled path set, reusing its storage; false when a
// coordinate is not finite or out of range (NaN fails the comparison too).
bool scale_paths(std::span<const Polygon> in, ClipperLib::Paths& out) {
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        ClipperLib::Path& path = out[i];
        path.resize(in[i].size());
        for (std::size_t k = 0; k < in[i].size(); ++k) {
            const double x = in[i][k].x * kScale;
            const double y = in[i][k].y * kScale;
            if (!(std::fabs(x) < kScaledLimit && std::fabs(y) < kScaledLimit)) return false;
            path[k] = ClipperLib::IntPoint(std::llround(x), std::llround(y));
        }
    }
    return true;
}

Paths unscale_paths(const ClipperLib::Paths& in) {
    Paths out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        out[i].reserve(in[i].size());
        for (const ClipperLib::IntPoint& p : in[i]) {
            // Division by the exact power of ten gives the double nearest to
            // the decimal value, so equal integers always map to equal doubles.
            out[i].emplace_back(static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale);
        }
    }
    return out;
}

}  // namespace

struct PathClipper::Engine {
    ClipperLib::Clipper clipper;
    ClipperLib::Paths subject;
    ClipperLib::Paths clip;
    ClipperLib::Paths solution;

    Paths execute(ClipperLib::ClipType type, std::span<const Polygon> subject_in,
                  std::span<const Polygon> clip_in) {
        if (!scale_paths(subject_in, subject) || !scale_paths(clip_in, clip)) return {};
        clipper.Clear();
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
        if (!clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return {};
        return unscale_paths(solution);
    }
};

PathClipper::PathClipper() : mEngine(std::make_unique<Engine>()) {}

PathClipper::~PathClipper() = default;

Paths PathClipper::Intersect(std::span<const Polygon> subject, std::span<const Polygon> clip) {
    return mEngine->execute(ClipperLib::ctIntersection, subject, clip);
}

Paths PathClipper::Difference(std::span<const Polygon> subject, std::span<const Polygon> clip) {
    return mEngine->execute(ClipperLib::ctDifference, subject, clip);
}
