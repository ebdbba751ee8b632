// The placement reader of `verify` on arbitrary text: a placement with a
// finite, non-negative claimed radius and finite centres, or a format error.
// Nothing else: no crash, no other exception.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "certify/placement_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const polycover::PlacementFile placement = polycover::parse_placement(text);
        if (!std::isfinite(placement.claimed_radius) || placement.claimed_radius < 0) std::abort();
        for (const polycover::Point& p : placement.centres) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
        }
    } catch (const polycover::PlacementFormatError&) {
    }
    return 0;
}
