/*
 * Moves regions between the public ring form and the solver's Region, checking rings on their way
 * in. Files and rings in memory share loaded_in_crs, which settles whether the numbers are
 * longitude/latitude and which reference system they are in; WKT text skips that step. Unusable
 * rings surface as std::invalid_argument, while a SetupError from reading or from the reference
 * system becomes std::runtime_error.
 */
#include "api/region_rings.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "polycover/polycover.h"
#include "regionio/geometry_reader.h"
#include "regionio/region_crs.h"
#include "regionio/region_reader.h"
#include "regionio/region_validation.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

// The first vertex is not repeated at the end; polygon_of takes such open rings as well as closed
// ones.
Ring ring_of(const Polygon& polygon) {
    Ring ring;
    ring.reserve(polygon.size());
    for (const Point& p : polygon) ring.push_back({p.x, p.y});
    return ring;
}

// Shapely and WKT repeat the first vertex at the end; the solver's polygons
// close implicitly.
Polygon polygon_of(const Ring& ring, const std::string& name) {
    Polygon polygon;
    polygon.reserve(ring.size());
    for (const Coordinate& c : ring) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
            throw std::invalid_argument("region: " + name + " has a coordinate that is not finite");
        }
        polygon.emplace_back(c.x, c.y);
    }
    // Only an exact repeat is dropped: a square given as five points becomes four. The size test
    // keeps front() and back() off an empty ring.
    if (polygon.size() > 1 && polygon.front() == polygon.back()) polygon.pop_back();
    if (polygon.size() < 3) {
        throw std::invalid_argument("region: " + name + " has " + std::to_string(polygon.size()) +
                                    " distinct vertices, at least three are needed");
    }
    return polygon;
}

// Shoelace sum, signed by the direction of the ring, so callers need its absolute value. The unit
// square gives 0 + 1 + 1 + 0 = 2 for an area of 1.
double twice_area(const Polygon& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) twice += polygon[i].det(polygon[(i + 1) % polygon.size()]);
    return twice;
}

}  // namespace

RegionRings rings_of(const RegionPart& part) {
    RegionRings rings{ring_of(part.border), {}, {}};
    for (const Polygon& hole : part.holes) rings.holes.push_back(ring_of(hole));
    return rings;
}

RegionRings rings_of(const Region& region) {
    // Needs at least one part. The first becomes the outer rings and the others a flat list below
    // it, the layout region_from_rings reads back.
    RegionRings rings = rings_of(region.parts().front());
    for (std::size_t k = 1; k < region.parts().size(); ++k) rings.more_parts.push_back(rings_of(region.parts()[k]));
    return rings;
}

RegionPart part_from_rings(const RegionRings& rings, const std::string& name) {
    Polygon border = polygon_of(rings.border, name + "the border");
    const BoundingBox box = bounding_box(border);
    // As for region files: collinear vertices enclose only rounding noise.
    if (!(std::abs(twice_area(border)) / 2.0 > 1e-12 * (box.right - box.left) * (box.top - box.bottom))) {
        // The limit scales with the bounding box: one of 1000 by 1000 needs an area above
        // 0.000001. The negated test also refuses a NaN area, which huge finite coordinates can
        // produce by overflow.
        throw std::invalid_argument("region: " + name + "the border encloses no area");
    }
    std::vector<Polygon> holes;
    for (std::size_t i = 0; i < rings.holes.size(); ++i) {
        holes.push_back(polygon_of(rings.holes[i], name + "hole " + std::to_string(i)));
    }
    return {std::move(border), std::move(holes)};
}

Region region_from_rings(const RegionRings& rings, bool constrained) {
    std::vector<RegionPart> parts{part_from_rings(rings, "")};
    for (std::size_t k = 0; k < rings.more_parts.size(); ++k) {
        // The outer rings are part 1 and carry no prefix in messages, so more_parts[0] is "part
        // 2".
        const std::string name = "part " + std::to_string(k + 2) + ": ";
        // Parts go one level deep; a deeper list would otherwise be dropped without a word, as
        // part_from_rings does not read it.
        if (!rings.more_parts[k].more_parts.empty()) {
            throw std::invalid_argument("region: " + name + "more_parts of a part must be empty");
        }
        parts.push_back(part_from_rings(rings.more_parts[k], name));
    }
    Region region(std::move(parts), constrained);
    // Parts that overlap would be counted twice by the clipping.
    if (region.parts().size() > 1) {
        try {
            check_region_valid(region, "given as rings");
        } catch (const SetupError& error) {
            throw std::invalid_argument(std::string("region: ") + error.what());
        }
    }
    return region;
}

namespace {

// The one rule of every route, for `region` as its source declares it (in
// `declared_crs`, empty for none): the caller's kind when given, else the
// caller's CRS or the declared one. Throws SetupError.
LoadedRings loaded_in_crs(const Region& region, const std::string& declared_crs, std::optional<bool> geographic,
                          const std::string& crs, const std::string& source) {
    LoadedRings loaded;
    if (geographic) {
        // The caller says what the numbers are: they are taken as they stand.
        loaded.rings = rings_of(region);
        loaded.geographic = *geographic;
        // The caller's CRS names the system if given; otherwise longitude/latitude is taken as
        // EPSG:4326 and planar numbers stay unnamed. The declared CRS plays no part here.
        loaded.crs = !crs.empty() ? crs_name(crs, source) : loaded.geographic ? "EPSG:4326" : "";
        return loaded;
    }
    const RegionInCrs solved = region_in_crs(region, !crs.empty() ? crs : declared_crs, source);
    // A conversion moves the vertices but joins them by straight edges again, so rings that were
    // valid before may now cross.
    if (!solved.conversion.empty()) check_region_valid(solved.region, source);
    loaded.rings = rings_of(solved.region);
    loaded.geographic = solved.geographic;
    loaded.crs = solved.crs;
    loaded.conversion = solved.conversion;
    return loaded;
}

}  // namespace

LoadedRings read_region(const std::string& path, const RegionReadOptions& options) {
    // The caller's format wins, then the one told by the path, then Tagged.
    const RegionFileFormat chosen =
        options.format.value_or(region_file_format(path).value_or(RegionFileFormat::Tagged));
    try {
        const LoadedRegion read = read_region(path, chosen, {options.layer, options.where, options.feature, options.all_features}, false);
        LoadedRings loaded = loaded_in_crs(read.region, read.crs, options.geographic, options.crs, path);
        // loaded_in_crs does not see the properties, so they are added here.
        loaded.properties = read.properties;
        return loaded;
    } catch (const SetupError& error) {
        throw std::runtime_error(error.what());
    }
}

LoadedRings rings_in_crs(const RegionRings& rings, std::optional<bool> geographic, const std::string& crs) {
    // The flag does not matter: rings_of copies borders and holes only. Being outside the try, a
    // fault in the rings stays std::invalid_argument.
    const Region region = region_from_rings(rings, false);
    try {
        return loaded_in_crs(region, "", geographic, crs, "in memory");
    } catch (const SetupError& error) {
        throw std::runtime_error(error.what());
    }
}

LoadedRings read_region(const std::string& path, std::optional<RegionFileFormat> format, std::optional<int> feature) {
    // Options not passed here keep their defaults, so the kind and the CRS come from what the file
    // declares.
    RegionReadOptions options;
    options.format = format;
    options.feature = feature;
    return read_region(path, options);
}

RegionRings read_wkt(const std::string& text) {
    const std::string source = "in WKT";
    try {
        const Region region = read_wkt_region(text, source, false);
        // Checked here because this route does not pass through region_from_rings.
        check_region_valid(region, source);
        return rings_of(region);
    } catch (const SetupError& error) {
        throw std::runtime_error(error.what());
    }
}

CoverOptions with_region_facts(const LoadedRings& region, CoverOptions options) {
    // These four replace whatever the caller had set, so the options cannot disagree with the
    // loaded region; the other options are kept.
    options.geographic = region.geographic;
    options.crs = region.crs;
    options.region_properties = region.properties;
    options.region_conversion = region.conversion;
    return options;
}

}  // namespace polycover
