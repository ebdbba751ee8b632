/*
 * Turns a path and a format into a loaded region that has passed the validity check. Options that
 * don't fit the format are refused before the file is read, then the format picks the reader.
 * Tagged and WKT text can take their CRS from a neighbouring file, while the GeoJSON and layered
 * readers return a complete LoadedRegion themselves.
 */
#include "regionio/region_reader.h"

#include <filesystem>

#include "regionio/geometry_reader.h"
#include "regionio/region_crs.h"
#include "regionio/region_file.h"
#include "regionio/region_validation.h"
#include "regionio/setup_error.h"
#include "regionio/tagged_reader.h"

namespace polycover {

namespace {

// The CRS of the .prj file beside `path`, as a Shapefile has it; empty
// when there is none.
std::string crs_beside(const std::string& path) {
    const std::string prj = std::filesystem::path(path).replace_extension(".prj").string();
    if (!std::filesystem::is_regular_file(prj)) return {};
    // The .prj's own path goes in as the source, so that an error about its CRS names that file
    // and not the region's.
    return crs_name(read_whole_file(prj), prj);
}

LoadedRegion read_tagged(const std::string& path, bool constrained) {
    LoadedRegion loaded = read_region_file(path, constrained);
    loaded.crs = crs_beside(path);
    return loaded;
}

LoadedRegion read_unchecked(const std::string& path, RegionFileFormat format, const FeatureChoice& choice,
                            bool constrained) {
    if (format != RegionFileFormat::Ogr && (!choice.layer.empty() || !choice.where.empty())) {
        throw SetupError("region file " + path +
                         ": --layer and --where apply to the layered formats GDAL reads (GeoPackage, Shapefile, KML, "
                         "...), not to this one");
    }
    // Tagged and WKT files are refused here; --layer and --where were narrower and left GeoJSON
    // out too.
    if ((choice.feature || choice.all_features) && format != RegionFileFormat::GeoJson && format != RegionFileFormat::Ogr) {
        throw SetupError("region file " + path + ": --feature applies to GeoJSON files and layered formats only");
    }
    if (choice.feature && choice.all_features) {
        throw SetupError("region file " + path + ": a feature by its index and all features exclude each other");
    }
    switch (format) {
    case RegionFileFormat::Wkt: {
        const std::string text = read_whole_file(path);
        LoadedRegion loaded{read_wkt_region(text, path, constrained)};
        const std::optional<int> srid = split_ewkt(text).srid;
        // A prefix in the text wins over the .prj: "SRID=32633;" gives "EPSG:32633", and the
        // neighbouring file is then not looked at.
        loaded.crs = srid ? "EPSG:" + std::to_string(*srid) : crs_beside(path);
        return loaded;
    }
    case RegionFileFormat::GeoJson:
        return read_geojson_region(read_whole_file(path), path, choice, constrained);
    case RegionFileFormat::Ogr:
        // A path that is not a regular file, such as a directory, goes straight to the layered
        // reader, since the tagged fallback below needs a file.
        if (!std::filesystem::is_regular_file(path) || is_vector_source(path)) {
            return read_ogr_region(path, choice, constrained);
        }
        // A tagged file is read whatever its extension, as callers rely on.
        try {
            return read_tagged(path, constrained);
        } catch (const SetupError&) {
            throw SetupError("region file " + path +
                             ": no vector format GDAL reads recognises it, and it is no tagged region file either");
        }
    case RegionFileFormat::Tagged: break;
    }
    return read_tagged(path, constrained);
}

}  // namespace

LoadedRegion read_region(const std::string& path, RegionFileFormat format, const FeatureChoice& choice,
                         bool constrained) {
    LoadedRegion loaded = read_unchecked(path, format, choice, constrained);
    // Whichever reader ran, its region passes through this one check before a caller gets it.
    check_region_valid(loaded.region, path);
    return loaded;
}

}  // namespace polycover
