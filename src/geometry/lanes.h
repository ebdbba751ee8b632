#pragma once

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace polycover {

// Two doubles at once, one per lane: each lane rounds as the scalar step
// would, so that results are the same to the last bit, for about half the
// instructions of one value at a time and no branch per value.
using Lanes = double __attribute__((vector_size(16)));
// What comparisons of lanes give: all bits set where true.
using LaneMask = std::int64_t __attribute__((vector_size(16)));

// Both roots correctly rounded, as std::sqrt's; one instruction where the
// lanes are the machine's.
inline Lanes lane_sqrt(Lanes a) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(a);
#else
    return Lanes{std::sqrt(a[0]), std::sqrt(a[1])};
#endif
}

// e where e > 0, else +0 (for -0 and NaN too).
inline Lanes positive_part(Lanes e) {
#if defined(__SSE2__)
    // The maximum's second operand is taken unless the first is greater.
    return _mm_max_pd(e, _mm_setzero_pd());
#else
    return e > 0 ? e : Lanes{0, 0};
#endif
}

// Whether either lane is set; one instruction where the lanes are the
// machine's.
inline bool any_lane(LaneMask m) {
#if defined(__SSE2__)
    return _mm_movemask_pd(reinterpret_cast<__m128d>(m)) != 0;
#else
    return (m[0] | m[1]) != 0;
#endif
}

// sum with (sum[0] + a[0]) + a[1] in lane 0, rounded at each step: a sum
// kept in lane 0 needs no moves between lanes and scalars.
inline Lanes add_lanes(Lanes sum, Lanes a) {
#if defined(__SSE2__)
    return _mm_add_sd(_mm_add_sd(sum, a), _mm_unpackhi_pd(a, a));
#else
    sum[0] = (sum[0] + a[0]) + a[1];
    return sum;
#endif
}

// The lesser and the greater of each lane's pair, choosing as std::min(b, a)
// and std::max(b, a) do: a only where it lies strictly beyond b, b on ties
// (so that the sign of a zero and NaN in b are kept as BoundingBox::add
// keeps them).
inline Lanes lane_min(Lanes a, Lanes b) {
#if defined(__SSE2__)
    return _mm_min_pd(a, b);
#else
    return Lanes{a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1]};
#endif
}
inline Lanes lane_max(Lanes a, Lanes b) {
#if defined(__SSE2__)
    return _mm_max_pd(a, b);
#else
    return Lanes{a[0] > b[0] ? a[0] : b[0], a[1] > b[1] ? a[1] : b[1]};
#endif
}

// a where m is set, +0 elsewhere.
inline Lanes masked(LaneMask m, Lanes a) { return reinterpret_cast<Lanes>(m & reinterpret_cast<LaneMask>(a)); }

}  // namespace polycover
