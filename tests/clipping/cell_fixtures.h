#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "clipping/cell_region_vertices.h"
#include "polygon_oracles.h"
#include "problem/random.h"
#include "problem/random_placement.h"
#include "problem/region.h"
#include "regionio/tagged_reader.h"

namespace polycover::clipping_test {

struct NamedRegion {
    std::string name;
    Region region;
};

// The bundled regions with either constraint flag, a disk of 720 vertices and
// a square with two holes of 200 vertices, one of them touching the border,
// and a region of several parts (an island in a lake, one beside it).
inline std::vector<NamedRegion> test_regions() {
    std::vector<NamedRegion> regions;
    for (const bool constrained : {false, true}) {
        for (const std::string name :
             {"Square", "Rectangle", "Triangle", "LShape", "Irregular", "SquareHole", "SquareHoles"}) {
            regions.push_back({name + (constrained ? "-1" : "-0"),
                               read_region_file(region_file_path(POLYCOVER_DATA_DIR, name), constrained).region});
        }
    }
    regions.push_back({"disk", Region(regular_polygon({0, 0}, 1, 720), {}, false)});
    regions.push_back(
        {"round holes", Region(rectangle(0, 0, 10, 10),
                               {reversed(regular_polygon({3, 3}, 2, 200)), regular_polygon({8, 6}, 2, 200)}, false)});
    for (const bool constrained : {false, true}) {
        regions.push_back({constrained ? "several parts-1" : "several parts-0",
                           Region({{rectangle(0, 0, 10, 10), {rectangle(2, 2, 8, 8)}},
                                   {regular_polygon({5, 5}, 2, 90), {}},
                                   {rectangle(11, 1, 13, 9), {reversed(regular_polygon({12, 5}, 0.5, 30))}}},
                                  constrained)});
    }
    return regions;
}

// Voronoi cells of seeded random placements, among them sites on the border
// and on hole corners, so that cells touch the boundary in every way.
inline std::vector<Polygon> test_cells(const Region& region) {
    std::vector<Polygon> cells;
    for (const int n : {3, 12, 40, 100}) {
        SeedSequence seeds(700 + static_cast<std::uint64_t>(n));
        std::vector<Point> sites = random_placement(region, n, seeds);
        if (n == 40) {
            for (const RegionPart& part : region.parts()) {
                for (std::size_t k = 0; k < part.border.size(); k += 7) sites.push_back(part.border[k]);
                for (const Polygon& hole : part.holes) sites.push_back(hole[0]);
            }
        }
        const std::vector<Polygon> diagram = voronoi_cells(sites, region.box());
        cells.insert(cells.end(), diagram.begin(), diagram.end());
    }
    // The solver's diagram closes cells along its box with a corner twice,
    // the copies a rounding apart.
    const std::size_t count = cells.size();
    for (std::size_t i = 0; i < count; i += 5) {
        Polygon repeated = cells[i];
        const Point corner = repeated[0];
        repeated.insert(repeated.begin() + 1, Point(std::nextafter(corner.x, 1e300), corner.y));
        cells.push_back(std::move(repeated));
    }
    return cells;
}

// Containment by winding numbers over all paths, independent of the grid.
class WindingContainment final : public Containment {
public:
    explicit WindingContainment(const Region& region) {
        region.for_each_ring([&](const Polygon& ring, bool) { paths_.push_back(ring); });
    }
    bool contains(Point p) const override {
        int inside = 0;
        for (const Polygon& path : paths_) inside += winding(path, p) != 0;
        return inside % 2 == 1;
    }

private:
    std::vector<Polygon> paths_;
};

}  // namespace polycover::clipping_test
