/*
 * Turns a set of centres and a radius into map texts, either for the best placement after the runs
 * or as a single GeoJSON text for a library call. Both routes bring the centres into the region's
 * solving plane, build a PlacementMap there, add the siting zones projected the same way, then
 * attach the facts before a writer serialises it. For the best placement the texts are gathered in
 * memory first and handed to ResultFiles together, and the summary line depends on that write
 * succeeding. A PlacementMap points into its PreparedRegion, so the region has to stay alive until
 * the writers are done.
 */
#include "api/result_maps.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api/geographic_report.h"
#include "regionio/farthest_points.h"
#include "regionio/output_crs.h"
#include "regionio/placement_geojson.h"
#include "regionio/placement_html.h"
#include "regionio/placement_ogr.h"
#include "regionio/placement_svg.h"
#include "regionio/placement_title.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

// Geographic regions are solved in metres, whatever their CRS's unit.
std::string length_unit(const PreparedRegion& region, const CoverOptions& options) {
    return region.geographic() != nullptr ? std::string("m") : crs_length_unit(options.crs);
}

// The zones' parts in the region's solving plane.
std::vector<RegionPart> plane_zones(const PreparedRegion& region, const std::vector<RegionRings>& zones) {
    // Null for a region that is not geographic; its zone coordinates are then already those of the
    // solving plane and are taken over unchanged.
    const GeographicFrame* frame = region.geographic();
    const auto ring_of = [frame](const Ring& ring) {
        Polygon plane;
        for (const Coordinate& c : ring) plane.push_back(frame ? frame->forward({c.x, c.y}) : Point(c.x, c.y));
        return plane;
    };
    std::vector<RegionPart> parts;
    const auto add = [&](const RegionRings& part_rings) {
        // The reference stays good only until the next emplace_back may move the vector, so the
        // holes are filled in before another part is added.
        RegionPart& part = parts.emplace_back(RegionPart{ring_of(part_rings.border), {}});
        for (const Ring& hole : part_rings.holes) part.holes.push_back(ring_of(hole));
    };
    for (const RegionRings& zone : zones) {
        add(zone);
        // A zone of several parts is flattened: one zone with two entries in more_parts gives
        // three parts, and nothing later tells which zone a part came from.
        for (const RegionRings& more : zone.more_parts) add(more);
    }
    return parts;
}

// The placement of `plane_centres` with the siting zones of `options`.
PlacementMap zoned_placement_map(const PreparedRegion& region, const CoverOptions& options,
                                 std::vector<Point> plane_centres, double radius) {
    // The zones come from `options` and pass through the same frame as the centres, so that both
    // line up on the map.
    PlacementMap placement = placement_map(region, std::move(plane_centres), radius);
    placement.allowed_zones = plane_zones(region, options.sites_in);
    placement.forbidden_zones = plane_zones(region, options.sites_outside);
    return placement;
}

}  // namespace

PlacementFacts placement_facts(const PreparedRegion& region, const CoverOptions& options, double radius, int fixed) {
    PlacementFacts facts;
    facts.unit = length_unit(region, options);
    facts.name = region_name(options.region_properties, options.results_name);
    facts.constrained = options.constrained;
    facts.geographic = region.geographic() != nullptr;
    facts.crs = options.crs;
    facts.region_properties = options.region_properties.empty() ? "{}" : options.region_properties;
    facts.certified_radius = radius;
    facts.fixed = fixed;
    if (const GeographicFrame* geographic = region.geographic()) {
        const ProjectionError error = projection_error(*geographic, radius);
        facts.result_members = projection_error_properties(*geographic, error);
        // A geographic radius is in metres, as the error is, so the two can be added: 500 with an
        // error of 0.2 is certified as 500.2. Only the fact grows; the radius the map is drawn
        // with stays as it was given.
        facts.certified_radius = radius + error.metres;
    }
    return facts;
}

PlacementMap placement_map(const PreparedRegion& region, std::vector<Point> plane_centres, double radius) {
    PlacementMap placement;
    // Both pointers refer to objects owned by `region`, not to copies, so the placement must not
    // outlive it.
    placement.plane = &region.plane();
    placement.file_region = &region.file_region();
    // Has to come before the next line, which moves the centres away and would leave nothing to
    // measure from.
    placement.farthest = farthest_points(region.plane(), plane_centres).points;
    placement.centres = std::move(plane_centres);
    placement.radius = radius;
    if (const GeographicFrame* frame = region.geographic()) {
        // Captures the frame's address, which again ties the placement to `region`. For a plane
        // region to_file stays empty, meaning that plane and file coordinates are the same.
        placement.to_file = [frame](Point p) { return frame->inverse(p); };
    }
    return placement;
}

namespace {

// The maps of the best placement of `stats`; each one that cannot be made
// is reported and left out.
std::vector<FileText> maps_of_best(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats,
                                   const CoverOptions& options, int fixed) {
    const CoordinateMap& map = files.map();
    // The fixed sites are drawn from the very numbers given, which no map
    // there and back keeps to the last bit.
    std::vector<Point> centres;
    for (std::size_t i = 0; i < stats.best_centres.size(); ++i) {
        // Relies on the fixed sites standing first in best_centres, in the order of
        // options.fixed_sites. With `fixed` at 2 and five centres, indices 0 and 1 take the given
        // numbers and 2 to 4 are mapped back from the solver's. The size check keeps a larger
        // `fixed` from reading past the given sites.
        if (i < options.fixed_sites.size() && static_cast<int>(i) < fixed) {
            const Point given(options.fixed_sites[i].x, options.fixed_sites[i].y);
            // Given sites are in the file's coordinates, so they need the projection when there is
            // one, but not the solver's to_plane mapping.
            centres.push_back(map.project ? map.project(given) : given);
        } else {
            centres.push_back(map.to_plane(stats.best_centres[i]));
        }
    }
    // Dereferencing best_radius needs a run that found a covering; write_result_maps returns early
    // without one.
    PlacementMap placement =
        zoned_placement_map(region, options, std::move(centres), map.length_to_file(*stats.best_radius));
    const std::string stem = files.best_name(stats.n);
    std::vector<FileText> maps;
    try {
        // Stands inside the try because a CRS that cannot be read already throws here, before a
        // text is made.
        placement.facts = placement_facts(region, options, placement.radius, fixed);
        const std::string geojson = placement_geojson(placement);
        maps.push_back({stem + ".geojson", geojson});
        // The page is built from the very GeoJSON text stored beside it, so the two files agree.
        maps.push_back({stem + ".html", placement_html(placement, geojson)});
    } catch (const SetupError& error) {
        files.report_failure("cannot write the maps " + stem + ".geojson and " + stem + ".html: " + error.what());
    }
    // Outside both try blocks: the drawing is still made when the CRS or the output format is
    // refused.
    maps.push_back({stem + ".svg", placement_svg(placement)});
    if (!options.output_format.empty()) {
        try {
            // The whole list is returned before the first file is added, so a refused format
            // leaves none of its files in the set.
            for (WrittenFile& file : placement_ogr(placement, options.output_format, stem)) {
                maps.push_back({file.name, std::move(file.bytes)});
            }
        } catch (const SetupError& error) {
            files.report_failure(std::string("cannot write the placement: ") + error.what());
        }
    }
    return maps;
}

}  // namespace

std::string result_geojson(const RegionRings& rings, const std::vector<Coordinate>& centres, double radius,
                           const CoverOptions& options) {
    // Refused before the region is prepared, since a placement without centres has no farthest
    // points to look for.
    if (centres.empty()) throw std::invalid_argument("centres: at least one centre is needed");
    const PreparedRegion region =
        prepared_region(rings, options.constrained, options.geographic, options.region_source);
    const GeographicFrame* frame = region.geographic();
    std::vector<Point> plane_centres;
    for (const Coordinate& c : centres) plane_centres.push_back(frame ? frame->forward({c.x, c.y}) : Point(c.x, c.y));
    PlacementMap placement = zoned_placement_map(region, options, std::move(plane_centres), radius);
    try {
        // Counts the leading centres that are fixed, never more than there are: three fixed sites
        // but two centres give 2.
        placement.facts = placement_facts(region, options, radius,
                                          static_cast<int>(std::min(options.fixed_sites.size(), centres.size())));
        return placement_geojson(placement);
    } catch (const SetupError& error) {
        // Callers of the library get a standard exception with the same message; what
        // prepared_region throws is outside this try and passes unchanged.
        throw std::runtime_error(error.what());
    }
}

void write_result_maps(const ResultFiles& files, const PreparedRegion& region, const RunStatistics& stats,
                       const CoverOptions& options, int fixed_centres) {
    // Without a covering there is no best and no summary: inf or nan in the
    // summary would read as a result.
    if (stats.records.empty() || !stats.best_radius) return;
    // A summary whose best radius no file holds would contradict the files.
    const std::vector<FileText> maps = maps_left_out(stats.best_centres.size())
                                           ? std::vector<FileText>()
                                           : maps_of_best(files, region, stats, options, fixed_centres);
    // A failed write ends here, before the summary line is appended.
    if (!files.write_best(stats.best_centres, *stats.best_radius, maps)) return;
    files.append_summary(stats.n, *stats.best_radius, stats.mean_radius, stats.worst_radius, stats.radius_deviation,
                         stats.mean_seconds);
}

std::optional<std::string> maps_left_out(std::size_t n) {
    // The limit itself still gets maps: 10000 circles return nullopt, 10001 return the message.
    // write_result_maps uses the same answer to decide whether to draw.
    if (n <= kMostMappedCircles) return std::nullopt;
    const std::string stem = std::to_string(n);
    return "maps: " + stem + ".geojson, " + stem + ".svg, " + stem +
           ".html and the --output-format files are written for at most " + std::to_string(kMostMappedCircles) +
           " circles; " + stem + ".txt holds the placement";
}

}  // namespace polycover
