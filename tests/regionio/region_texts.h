/*
 * Turns a border and its holes into the text of a region file, so that tests can feed the same
 * rings to the reader in several formats. text_in chooses the writer from the format: tagged_text
 * lists the rings as given, while the WKT and GeoJSON writers share closed_rings and differ in the
 * brackets and separators they pass to it. extension_of gives the file suffix that goes with the
 * same format value.
 */
#pragma once

// One region written in each format the reader takes, from its rings given
// without their closing vertex.

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "polycover/polycover.h"

namespace polycover::test_support {

struct Rings {
    Polygon border;
    std::vector<Polygon> holes;
};

inline std::string tagged_text(const Rings& rings) {
    std::ostringstream out;
    // Seventeen significant digits bring a double back from text unchanged, so tests can compare
    // coordinates exactly.
    out.precision(17);
    const auto record = [&out](char tag, const Polygon& ring) {
        out << tag << " " << ring.size() << "\n";
        for (const Point& p : ring) out << p.x << " " << p.y << "\n";
    };
    record('C', rings.border);
    for (const Polygon& hole : rings.holes) record('H', hole);
    return out.str();
}

// The rings closed, each as "open first x y sep ... close".
inline std::string closed_rings(const Rings& rings, const char* open, const char* close, const char* pair_open,
                                const char* pair_sep, const char* pair_close) {
    std::ostringstream out;
    out.precision(17);
    std::vector<Polygon> all{rings.border};
    all.insert(all.end(), rings.holes.begin(), rings.holes.end());
    for (std::size_t r = 0; r < all.size(); ++r) {
        out << (r == 0 ? "" : ",") << open;
        Polygon ring = all[r];
        // Both formats repeat the first vertex at the end, so a triangle is written as four pairs.
        // An empty ring has no front() and stays empty.
        if (!ring.empty()) ring.push_back(ring.front());
        for (std::size_t i = 0; i < ring.size(); ++i) {
            out << (i == 0 ? "" : ",") << pair_open << ring[i].x << pair_sep << ring[i].y << pair_close;
        }
        out << close;
    }
    return out.str();
}

inline std::string wkt_text(const Rings& rings) {
    return "POLYGON(" + closed_rings(rings, "(", ")", "", " ", "") + ")";
}

inline std::string geojson_text(const Rings& rings) {
    return R"({"type": "Polygon", "coordinates": [)" + closed_rings(rings, "[", "]", "[", ", ", "]") + "]}";
}

inline std::string text_in(RegionFileFormat format, const Rings& rings) {
    switch (format) {
    case RegionFileFormat::Wkt: return wkt_text(rings);
    case RegionFileFormat::GeoJson: return geojson_text(rings);
    case RegionFileFormat::Ogr: throw std::logic_error("the layered formats have no text of their own here");
    // Leaves the switch for the return below it, which gives the function a result for the
    // remaining format.
    case RegionFileFormat::Tagged: break;
    }
    return tagged_text(rings);
}

inline const char* extension_of(RegionFileFormat format) {
    switch (format) {
    case RegionFileFormat::Wkt: return ".wkt";
    case RegionFileFormat::GeoJson: return ".geojson";
    case RegionFileFormat::Ogr: return ".gpkg";
    case RegionFileFormat::Tagged: break;
    }
    return ".txt";
}

}  // namespace polycover::test_support
