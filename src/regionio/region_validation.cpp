#include "regionio/region_validation.h"

#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "geos/geos_context.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

[[noreturn]] void refuse(const std::string& source, const std::string& why) {
    throw SetupError("region file " + source + ": the region is not valid: " + why);
}

// The library's reasons, in the words of someone who drew the region; its
// own labels are no part of a message.
std::string fault_in_words(const std::string& reason) {
    const std::pair<const char*, const char*> words[] = {
        {"Self-intersection", "the border or a hole crosses itself or another ring, or two holes overlap"},
        {"Ring Self-intersection", "the border or a hole touches itself"},
        {"Hole lies outside shell", "a hole lies outside the border or crosses it"},
        {"Holes are nested", "a hole lies inside another hole"},
        {"Interior is disconnected", "the holes cut the region into separate parts"},
        {"Invalid Coordinate", "a coordinate is not a finite number"},
        {"Too few points in geometry component", "a ring has fewer than three distinct vertices"},
    };
    for (const auto& [library, plain] : words) {
        if (reason == library) return plain;
    }
    return "its rings do not form a valid polygon";
}

bool ring_crosses_itself(const geos::Context& context, const Polygon& ring) {
    const geos::Geometry area = geos::make_polygon(context, ring, {});
    const GEOSGeometry* boundary = area ? GEOSGetExteriorRing_r(context.handle(), area.get()) : nullptr;
    return boundary != nullptr && GEOSisSimple_r(context.handle(), boundary) == 0;
}

bool relate(const geos::Context& context, const Polygon& a, const Polygon& b, const char* pattern) {
    const geos::Geometry first = geos::make_polygon(context, a, {});
    const geos::Geometry second = geos::make_polygon(context, b, {});
    return first && second && GEOSRelatePattern_r(context.handle(), first.get(), second.get(), pattern) == 1;
}

bool holes_cover_border(const geos::Context& context, const Region& region) {
    const geos::Geometry left = geos::make_polygon(context, region.border(), region.holes());
    double area = 0;
    return left && GEOSArea_r(context.handle(), left.get(), &area) == 1 && area <= 0;
}

std::string hole_name(std::size_t i) { return "hole " + std::to_string(i + 1); }

std::string holes_name(std::size_t i, std::size_t j) {
    return "holes " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
}

// Which rings a self-intersection the library found involves, when the
// rings tell: the library names only the kind of fault.
std::string which_rings_intersect(const geos::Context& context, const Region& region) {
    const Polygon& border = region.border();
    const std::vector<Polygon>& holes = region.holes();
    if (ring_crosses_itself(context, border)) return "the border crosses itself";
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (ring_crosses_itself(context, holes[i])) return hole_name(i) + " crosses itself";
    }
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (relate(context, holes[i], border, "T*****FF*")) return hole_name(i) + " covers the whole border";
    }
    if (holes_cover_border(context, region)) return "the holes cover the whole border";
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (relate(context, holes[i], border, "T*T******")) return hole_name(i) + " crosses the border";
        if (relate(context, holes[i], border, "****1****")) return hole_name(i) + " runs along the border";
        for (std::size_t j = i + 1; j < holes.size(); ++j) {
            if (relate(context, holes[i], holes[j], "T********")) return holes_name(i, j) + " overlap";
            if (relate(context, holes[i], holes[j], "****1****")) return holes_name(i, j) + " share an edge";
        }
    }
    return {};
}

// Which ring touches itself, for the library's ring self-intersection.
std::string which_ring_touches_itself(const geos::Context& context, const Region& region) {
    if (ring_crosses_itself(context, region.border())) return "the border touches itself";
    for (std::size_t i = 0; i < region.holes().size(); ++i) {
        if (ring_crosses_itself(context, region.holes()[i])) return hole_name(i) + " touches itself";
    }
    return {};
}

std::string at(double x, double y) {
    std::ostringstream out;
    out.precision(15);
    out << " at (" << x << ", " << y << ")";
    return out.str();
}

void check_ring_size(const Polygon& ring, const std::string& which, const std::string& source) {
    if (ring.size() >= 3) return;
    std::string where;
    if (!ring.empty()) where = at(ring.front().x, ring.front().y);
    refuse(source,
           which + " has " + std::to_string(ring.size()) + " distinct vertices, at least three are needed" + where);
}

}  // namespace

void check_region_valid(const Region& region, const std::string& source) {
    check_ring_size(region.border(), "the border", source);
    for (std::size_t i = 0; i < region.holes().size(); ++i) {
        check_ring_size(region.holes()[i], "hole " + std::to_string(i + 1), source);
    }
    const geos::Context context;
    const GEOSContextHandle_t handle = context.handle();
    const geos::Geometry polygon = geos::make_polygon(context, region.border(), region.holes());
    if (!polygon) refuse(source, "its rings cannot form a polygon");
    char* reason = nullptr;
    GEOSGeometry* location = nullptr;
    const char valid = GEOSisValidDetail_r(handle, polygon.get(), 0, &reason, &location);
    const geos::Geometry owned_location = geos::own(context, location);
    const std::string reason_text = reason != nullptr ? reason : "";
    if (reason != nullptr) GEOSFree_r(handle, reason);
    if (valid == 2) refuse(source, "the check of its rings could not finish");
    if (valid == 0) {
        std::string where;
        double x = 0, y = 0;
        if (owned_location && GEOSGeomGetX_r(handle, location, &x) == 1 && GEOSGeomGetY_r(handle, location, &y) == 1) {
            where = at(x, y);
        }
        const std::string rings = reason_text == "Self-intersection"        ? which_rings_intersect(context, region)
                                  : reason_text == "Ring Self-intersection" ? which_ring_touches_itself(context, region)
                                                                            : "";
        refuse(source, (rings.empty() ? fault_in_words(reason_text) : rings) + where);
    }
    double area = 0;
    if (GEOSArea_r(handle, polygon.get(), &area) == 0 || !(area > 0)) {
        refuse(source, "it has no area" + at(region.border().front().x, region.border().front().y));
    }
}

}  // namespace polycover
