/*
 * Checks a region with GEOS and throws SetupError at the first fault, worded for the person who
 * drew it. Each part is checked alone first: ring sizes, the polygon, GEOS's verdict, then the
 * area. Several parts are then checked together as a multipolygon. GEOS tells only the kind of
 * fault and perhaps a point, so after a failure the rings or parts are tested again, one by one
 * and in pairs, to name the ones at fault.
 */
#include "regionio/region_validation.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "geos/geos_context.h"
#include "problem/region_geometry.h"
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
        // The whole label must match, so "Ring Self-intersection" is not taken for
        // "Self-intersection"; a label not in the table gets the general sentence below.
        if (reason == library) return plain;
    }
    return "its rings do not form a valid polygon";
}

bool ring_crosses_itself(const geos::Context& context, const Polygon& ring) {
    const geos::Geometry area = geos::make_polygon(context, ring, {});
    // The ring is borrowed from `area`, which must stay alive until the test is done. Only an
    // answer of 0, not simple, counts: a failed test (2) is no proof of a crossing.
    const GEOSGeometry* boundary = area ? GEOSGetExteriorRing_r(context.handle(), area.get()) : nullptr;
    return boundary != nullptr && GEOSisSimple_r(context.handle(), boundary) == 0;
}

// Matches the two filled rings against a DE-9IM pattern. Its nine places compare interior,
// boundary and exterior of `a` with those of `b`, row by row; T means they meet, F that they
// don't, 1 that they meet along a line. A test that fails counts as no match.
bool relate(const geos::Context& context, const Polygon& a, const Polygon& b, const char* pattern) {
    const geos::Geometry first = geos::make_polygon(context, a, {});
    const geos::Geometry second = geos::make_polygon(context, b, {});
    return first && second && GEOSRelatePattern_r(context.handle(), first.get(), second.get(), pattern) == 1;
}

bool holes_cover_border(const geos::Context& context, const RegionPart& part) {
    const geos::Geometry left = geos::make_polygon(context, part.border, part.holes);
    double area = 0;
    // The polygon's area is the border's less the sum of the holes', with no overlay: a border of
    // 100 with two holes of 50 leaves 0, and overlapping holes can take it below 0.
    return left && GEOSArea_r(context.handle(), left.get(), &area) == 1 && area <= 0;
}

std::string hole_name(std::size_t i) { return "hole " + std::to_string(i + 1); }

std::string holes_name(std::size_t i, std::size_t j) {
    return "holes " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
}

// Which rings a self-intersection the library found involves, when the
// rings tell: the library names only the kind of fault.
std::string which_rings_intersect(const geos::Context& context, const RegionPart& part) {
    const Polygon& border = part.border;
    const std::vector<Polygon>& holes = part.holes;
    // Rings that cross themselves are ruled out first, because the relations tested below are
    // dependable only between valid polygons.
    if (ring_crosses_itself(context, border)) return "the border crosses itself";
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (ring_crosses_itself(context, holes[i])) return hole_name(i) + " crosses itself";
    }
    for (std::size_t i = 0; i < holes.size(); ++i) {
        // This pattern means that the hole contains the border or equals it. It must come before
        // the crossing test: a hole from -1 to 11 around a border from 0 to 10 also has interior
        // on both sides of the border and would match that one too.
        if (relate(context, holes[i], border, "T*****FF*")) return hole_name(i) + " covers the whole border";
    }
    // Tested before the single holes, since two halves that fill the border would otherwise be
    // reported as one hole running along it.
    if (holes_cover_border(context, part)) return "the holes cover the whole border";
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (relate(context, holes[i], border, "T*T******")) return hole_name(i) + " crosses the border";
        // The boundaries share a line. Rings that touch at a single point meet in dimension 0 and
        // don't match.
        if (relate(context, holes[i], border, "****1****")) return hole_name(i) + " runs along the border";
        for (std::size_t j = i + 1; j < holes.size(); ++j) {
            if (relate(context, holes[i], holes[j], "T********")) return holes_name(i, j) + " overlap";
            if (relate(context, holes[i], holes[j], "****1****")) return holes_name(i, j) + " share an edge";
        }
    }
    return {};
}

// Which ring touches itself, for the library's ring self-intersection.
std::string which_ring_touches_itself(const geos::Context& context, const RegionPart& part) {
    // A ring that touches itself is not simple either, so the crossing test serves here too; the
    // library's label has already told the two faults apart.
    if (ring_crosses_itself(context, part.border)) return "the border touches itself";
    for (std::size_t i = 0; i < part.holes.size(); ++i) {
        if (ring_crosses_itself(context, part.holes[i])) return hole_name(i) + " touches itself";
    }
    return {};
}

std::string at(double x, double y) {
    std::ostringstream out;
    // Fifteen digits show 0.1 as 0.1; seventeen would show 0.10000000000000001.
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

// The library's verdict on a geometry: nothing when valid, else its reason
// and, where it locates the fault, the point.
struct Fault {
    std::string reason;
    // Begins with a space, as at() writes it, so that it can be appended to a message as it is.
    std::string where;
};

std::optional<Fault> library_fault(const geos::Context& context, const GEOSGeometry* geometry,
                                   const std::string& source) {
    const GEOSContextHandle_t handle = context.handle();
    char* reason = nullptr;
    GEOSGeometry* location = nullptr;
    const char valid = GEOSisValidDetail_r(handle, geometry, 0, &reason, &location);
    // Location and reason are both taken care of before refuse() can throw, so neither leaks.
    // `location` stays usable below as long as its owner lives.
    const geos::Geometry owned_location = geos::own(context, location);
    const std::string reason_text = reason != nullptr ? reason : "";
    if (reason != nullptr) GEOSFree_r(handle, reason);
    if (valid == 2) refuse(source, "the check of its rings could not finish");
    if (valid == 1) return std::nullopt;
    Fault fault{reason_text, {}};
    double x = 0, y = 0;
    if (owned_location && GEOSGeomGetX_r(handle, location, &x) == 1 && GEOSGeomGetY_r(handle, location, &y) == 1) {
        fault.where = at(x, y);
    }
    return fault;
}

// `name` says which part, "" for a region of one part.
void check_part_valid(const geos::Context& context, const RegionPart& part, const std::string& name,
                      const std::string& source) {
    // Sizes come first, so that the polygon is built only from rings of three or more vertices and
    // border.front() below exists.
    check_ring_size(part.border, name + "the border", source);
    for (std::size_t i = 0; i < part.holes.size(); ++i) {
        check_ring_size(part.holes[i], name + "hole " + std::to_string(i + 1), source);
    }
    const geos::Geometry polygon = geos::make_polygon(context, part.border, part.holes);
    if (!polygon) refuse(source, name + "its rings cannot form a polygon");
    if (const std::optional<Fault> fault = library_fault(context, polygon.get(), source)) {
        // Only these two labels leave open which ring is meant. When the tests find no culprit the
        // text stays empty and the general wording is used.
        const std::string rings = fault->reason == "Self-intersection"        ? which_rings_intersect(context, part)
                                  : fault->reason == "Ring Self-intersection" ? which_ring_touches_itself(context, part)
                                                                              : "";
        refuse(source, name + (rings.empty() ? fault_in_words(fault->reason) : rings) + fault->where);
    }
    double area = 0;
    // Written as !(area > 0) so that a NaN area is refused along with zero.
    if (GEOSArea_r(context.handle(), polygon.get(), &area) == 0 || !(area > 0)) {
        refuse(source, name + "it has no area" + at(part.border.front().x, part.border.front().y));
    }
}

// Which two parts meet, for a fault of the parts together.
std::string which_parts_meet(const geos::Context& context, const std::vector<RegionPart>& parts) {
    std::vector<geos::Geometry> polygons;
    for (const RegionPart& part : parts) polygons.push_back(geos::make_polygon(context, part.border, part.holes));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const GEOSGeometry* a = polygons[i].get();
            const GEOSGeometry* b = polygons[j].get();
            const std::string pair = "parts " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
            // Each part has passed alone by now, so the fault lies between parts. Overlap is asked
            // first, since overlapping parts may share an edge as well; parts that meet only at a
            // point match neither pattern.
            if (GEOSRelatePattern_r(context.handle(), a, b, "T********") == 1) return pair + " overlap";
            if (GEOSRelatePattern_r(context.handle(), a, b, "****1****") == 1) return pair + " share an edge";
        }
    }
    return "its parts overlap or share an edge";
}

}  // namespace

void check_region_valid(const Region& region, const std::string& source) {
    // Declared first, so that it outlives the geometries made with it.
    const geos::Context context;
    const std::vector<RegionPart>& parts = region.parts();
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // Parts are numbered from one in messages, as in "part 2: the border crosses itself"; a
        // single part gets no prefix.
        check_part_valid(context, parts[k], parts.size() == 1 ? "" : "part " + std::to_string(k + 1) + ": ", source);
    }
    if (parts.size() == 1) return;
    const geos::Geometry together = region_geometry(context, region);
    if (!together) refuse(source, "its parts cannot form a multipolygon");
    if (const std::optional<Fault> fault = library_fault(context, together.get(), source)) {
        refuse(source, which_parts_meet(context, parts) + fault->where);
    }
}

}  // namespace polycover
