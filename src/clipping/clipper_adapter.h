#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Polygon boolean operations on double-precision path sets. This is the only
// door to the integer clipping library: coordinates are multiplied by 10^10 and
// rounded to 64-bit integers, so results carry 10 decimal places and vertices
// shared by neighbouring cells agree exactly. Paths are closed implicitly and
// filled with the non-zero rule, so input orientation does not matter. In the
// results outer boundaries run counter-clockwise, hole boundaries clockwise,
// and vertices in the middle of a straight edge are dropped.
//
// Coordinates must be finite and below about 4.6e8 in magnitude to survive
// the scaling; an operation whose subject or clip set holds any other
// coordinate gives nothing (not an empty set, which is a valid answer) so
// that callers cannot take a failure for a cell that misses the region.
using Paths = std::vector<Polygon>;

// A vertex as the clipper sees it: coordinates in units of 10^-10.
struct GridPoint {
    long long x;
    long long y;
};

// The grid vertex the clipper makes of p; nothing when a coordinate is not
// finite or out of range.
std::optional<GridPoint> to_clipping_grid(Point p);
// Whether to_clipping_grid takes p, without rounding it.
bool within_clipping_range(Point p);
// The double the clipper hands back for a grid vertex.
Point from_clipping_grid(GridPoint p);

// Paths that stay where their owner keeps them, such as a chosen few of the
// region's holes or of a precomputed piece, handed over without copying.
using PathRefs = std::span<const Polygon* const>;

// Keeps the library's engine and integer buffers between operations, so that
// clipping many cells, over many calls, allocates little. An engine that has
// been used gives the same results as a fresh one. Not thread-safe.
class PathClipper {
public:
    PathClipper();
    ~PathClipper();
    PathClipper(PathClipper&&) noexcept;
    PathClipper& operator=(PathClipper&&) noexcept;

    std::optional<Paths> intersect(std::span<const Polygon> subject, std::span<const Polygon> clip);
    std::optional<Paths> intersect(std::span<const Polygon> subject, PathRefs clip);
    std::optional<Paths> difference(std::span<const Polygon> subject, std::span<const Polygon> clip);
    std::optional<Paths> difference(std::span<const Polygon> subject, PathRefs clip);

    // The same operations into `out`, reusing the storage of the paths it
    // holds, for callers that clip one subject after another; false (with
    // `out` unspecified) where those give nothing. `out` must not be among
    // the inputs.
    enum class Operation { intersection, difference };
    [[nodiscard]] bool run(Operation operation, std::span<const Polygon> subject, std::span<const Polygon> clip,
                           Paths& out);
    [[nodiscard]] bool run(Operation operation, std::span<const Polygon> subject, PathRefs clip, Paths& out);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace polycover
