#pragma once

// Placements on regions of each kind of coordinates a map is written for:
// a plane without a CRS, a projected CRS (a park in UTM metres) and
// longitude/latitude solved in metres. Each radius is the exact covering
// radius of its centres, so that the circles just cover the region.

#include <memory>
#include <string>
#include <vector>

#include "regionio/farthest_points.h"
#include "regionio/geographic_frame.h"
#include "regionio/placement_map.h"

namespace polycover::test_support {

struct PlacementScene {
    std::string name;
    Region file_region;
    std::unique_ptr<GeographicFrame> geographic;  // null: the file's plane is the solving plane
    std::vector<Point> centres;                   // in the solving plane
    PlacementFacts facts;

    const Region& plane() const { return geographic ? geographic->projected() : file_region; }

    PlacementMap map() const {
        PlacementMap map;
        map.plane = &plane();
        map.file_region = &file_region;
        map.centres = centres;
        const FarthestPoints farthest = farthest_points(plane(), centres);
        map.radius = farthest.distance;
        map.farthest = farthest.points;
        if (geographic) map.to_file = [frame = geographic.get()](Point p) { return frame->inverse(p); };
        map.facts = facts;
        map.facts.certified_radius = map.radius;
        return map;
    }
};

// Centres on a k-by-k grid over the box of `region`, sheared a little so
// that no farthest point falls on a symmetry of the circles' polygons.
inline std::vector<Point> grid_centres(const Region& region, int k) {
    const BoundingBox& box = region.box();
    std::vector<Point> centres;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            centres.emplace_back(box.left + (i + 0.5 + 0.07 * j) / k * (box.right - box.left),
                                 box.bottom + (j + 0.5 - 0.05 * i) / k * (box.top - box.bottom));
        }
    }
    return centres;
}

inline std::vector<PlacementScene> placement_scenes() {
    std::vector<PlacementScene> scenes;
    {
        // Clockwise border, counterclockwise hole: the writers must turn both.
        PlacementScene plane{"plane without a CRS",
                             Region({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}}},
                                    false),
                             nullptr, {}, {}};
        plane.centres = grid_centres(plane.file_region, 2);
        plane.facts.name = "SquareHole";
        scenes.push_back(std::move(plane));
    }
    {
        const Polygon park{{500000, 4000000}, {503000, 4000200}, {503200, 4002800}, {500300, 4003000}};
        const Polygon lake{{501000, 4001000}, {501800, 4001100}, {501700, 4001900}, {500900, 4001700}};
        PlacementScene utm{"park in UTM zone 33N", Region(park, {lake}, true), nullptr, {}, {}};
        utm.centres = grid_centres(utm.file_region, 3);
        utm.facts.name = "Park";
        utm.facts.constrained = true;
        utm.facts.crs = "EPSG:32633";
        utm.facts.unit = "m";
        utm.facts.region_properties = R"({"name": "Park", "id": 7, "note": "</script> & more"})";
        scenes.push_back(std::move(utm));
    }
    {
        const Polygon town{{11.50, 48.10}, {11.56, 48.095}, {11.57, 48.14}, {11.52, 48.15}, {11.49, 48.13}};
        const Polygon lake{{11.52, 48.12}, {11.53, 48.125}, {11.54, 48.12}, {11.53, 48.115}};
        PlacementScene lonlat{"town in longitude/latitude", Region(town, {lake}, false), nullptr, {}, {}};
        lonlat.geographic = std::make_unique<GeographicFrame>(lonlat.file_region, "town");
        lonlat.centres = grid_centres(lonlat.plane(), 3);
        lonlat.facts.name = "Town";
        lonlat.facts.geographic = true;
        lonlat.facts.crs = "EPSG:4326";
        lonlat.facts.unit = "m";
        scenes.push_back(std::move(lonlat));
    }
    {
        // Several parts: every one is drawn, and the circles cover them all.
        PlacementScene islands{"islands in a plane",
                               Region({{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{{0.8, 0.4}, {1.2, 0.4}, {1, 0.7}}}},
                                       {{{3, 0}, {4, 0}, {4, 1}}, {}}},
                                      false),
                               nullptr, {}, {}};
        islands.centres = grid_centres(islands.file_region, 3);
        islands.facts.name = "Islands";
        scenes.push_back(std::move(islands));
    }
    return scenes;
}

}  // namespace polycover::test_support
