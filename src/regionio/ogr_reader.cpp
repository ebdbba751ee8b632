/*
 * Reads one region from a vector source that GDAL can open. Control goes from dataset to layer to
 * feature: a layer is chosen, an attribute filter is set on it if given, and one pass either
 * gathers every feature or keeps a single one. The polygons are made straight-edged and flat,
 * handed to GEOS as WKB and turned into parts by region_of_geometry, while fields become JSON and
 * the layer's reference system a name. The layer belongs to the open dataset, so the dataset and
 * the GDAL session must last until the features and the reference system are read.
 */
#include "regionio/ogr_reader.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <cpl_error.h>
#include <gdal_priv.h>
#include <nlohmann/json.hpp>
#include <ogrsf_frmts.h>

#include "geos/geos_context.h"
#include "regionio/gdal_session.h"
#include "regionio/geometry_reader.h"
#include "regionio/joined_properties.h"
#include "regionio/region_crs.h"
#include "regionio/region_file.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

[[noreturn]] void refuse(const std::string& source, const std::string& why) {
    throw SetupError("region file " + source + ": " + why);
}

// Why a source no driver opened cannot be read: the system's reason when it
// cannot even be opened as a file.
[[noreturn]] void refuse_unopened(const std::string& path) {
    errno = 0;
    // The file is opened only to learn why it cannot be; a directory is exempt, as failing to open
    // one as a file says nothing about its format.
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
    } else if (!std::filesystem::is_directory(path)) {
        throw_unreadable(path, "open", errno);
    }
    refuse(path, "no vector format GDAL reads recognises it (GeoPackage, Shapefile, KML, FlatGeobuf, GML, GeoJSON, "
                 "CSV with a WKT column, ...)");
}

// A layer's declared type is only a hint: unknown types and collections are let in because their
// features may still be polygons. wkbFlatten takes off the Z and M variants, so a polygon with
// heights counts as wkbPolygon.
bool may_hold_polygons(OGRwkbGeometryType type) {
    switch (wkbFlatten(type)) {
    case wkbUnknown:
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
    case wkbGeometryCollection: return true;
    default: return false;
    }
}

// Judges an actual feature, so unlike in the layer test a geometry collection does not pass.
bool is_polygonal(const OGRGeometry* geometry) {
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    return type == wkbPolygon || type == wkbMultiPolygon || type == wkbCurvePolygon || type == wkbMultiSurface ||
           type == wkbTriangle || type == wkbPolyhedralSurface || type == wkbTIN;
}

std::string layer_names(GDALDataset& source) {
    std::string names;
    for (OGRLayer* layer : source.GetLayers()) names += (names.empty() ? "" : ", ") + std::string(layer->GetName());
    return names;
}

// A layer asked for by name is taken whatever geometry type it declares; without a name, exactly
// one layer must be able to hold polygons. The reference points into the dataset and ends with it.
OGRLayer& chosen_layer(GDALDataset& source, const std::string& name, const std::string& path) {
    if (!name.empty()) {
        OGRLayer* layer = source.GetLayerByName(name.c_str());
        if (layer == nullptr) refuse(path, "it has no layer '" + name + "'; its layers are " + layer_names(source));
        return *layer;
    }
    std::vector<OGRLayer*> candidates;
    for (OGRLayer* layer : source.GetLayers()) {
        if (may_hold_polygons(layer->GetGeomType())) candidates.push_back(layer);
    }
    if (source.GetLayerCount() == 0) refuse(path, "it holds no layer");
    if (candidates.empty()) refuse(path, "none of its layers (" + layer_names(source) + ") holds polygons");
    if (candidates.size() > 1) {
        refuse(path, "it has " + std::to_string(candidates.size()) + " layers that may hold polygons (" +
                         layer_names(source) + "); choose one with --layer NAME");
    }
    return *candidates.front();
}

std::string type_name(const OGRGeometry* geometry) {
    switch (wkbFlatten(geometry->getGeometryType())) {
    case wkbPoint: return "a point";
    case wkbMultiPoint: return "a multipoint";
    case wkbLineString:
    case wkbCircularString:
    case wkbCompoundCurve: return "a line string";
    case wkbMultiLineString:
    case wkbMultiCurve: return "a multi line string";
    default: return "a geometry collection";
    }
}

// What one pass over the features the filter leaves found: a layer may
// hold many thousands (parcels, districts), so only the chosen one is kept.
struct LayerScan {
    // The feature whose id was asked for, else the first polygon.
    OGRFeatureUniquePtr chosen;
    // With an id asked for, reading stops at its match, so this is the full count only when the id
    // was not found, which is when the message needs it.
    long long features = 0;
    // Stays 0 when an id is asked for, as the scan then compares ids and does not look at
    // geometries.
    long long polygons = 0;
    // The first ids of all features and of the polygons, for the messages.
    std::vector<GIntBig> ids;
    std::vector<GIntBig> polygon_ids;
};

constexpr std::size_t kShownIds = 8;

// Holds one feature at a time besides the chosen one: each is freed at the end of its turn unless
// it was moved into the scan.
LayerScan scan_layer(OGRLayer& layer, std::optional<int> fid) {
    LayerScan scan;
    layer.ResetReading();
    while (OGRFeatureUniquePtr feature{layer.GetNextFeature()}) {
        ++scan.features;
        if (scan.ids.size() < kShownIds) scan.ids.push_back(feature->GetFID());
        if (fid) {
            if (feature->GetFID() != *fid) continue;
            scan.chosen = std::move(feature);
            break;
        }
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (geometry == nullptr || !is_polygonal(geometry)) continue;
        ++scan.polygons;
        // The id is taken before the move below, which leaves feature null.
        if (scan.polygon_ids.size() < kShownIds) scan.polygon_ids.push_back(feature->GetFID());
        // Later polygons are still counted, so that chosen_feature can refuse an ambiguous layer.
        if (!scan.chosen) scan.chosen = std::move(feature);
    }
    return scan;
}

// The count is the full number and ids only its beginning: 8 ids with a count of 12 end in " and 4
// more".
std::string ids_of(const std::vector<GIntBig>& ids, long long count) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(ids[i]);
    if (count > static_cast<long long>(ids.size())) {
        text += " and " + std::to_string(count - static_cast<long long>(ids.size())) + " more";
    }
    return text;
}

// The geometry of a feature that must be a polygon.
const OGRGeometry& polygon_of(const OGRFeature& feature, const std::string& path) {
    const std::string named = "feature " + std::to_string(feature.GetFID());
    const OGRGeometry* geometry = feature.GetGeometryRef();
    if (geometry == nullptr) refuse(path, named + " has no geometry");
    if (!is_polygonal(geometry)) refuse(path, named + " is " + type_name(geometry) + ", not a polygon");
    return *geometry;
}

// The feature whose id is `fid` (as GIS tools show it: a GeoPackage's fid
// column, a Shapefile's record from 0), else the layer's only polygon.
OGRFeatureUniquePtr chosen_feature(LayerScan scan, std::optional<int> fid, const std::string& layer,
                                   const std::string& path) {
    if (fid) {
        if (!scan.chosen) {
            refuse(path, "layer '" + layer + "' has no feature with id " + std::to_string(*fid) +
                             " (--feature takes the id a GIS shows; its features' ids are " +
                             ids_of(scan.ids, scan.features) + ")");
        }
        // Called for its refusals: the scan matched this feature by id without looking at its
        // geometry.
        polygon_of(*scan.chosen, path);
        return std::move(scan.chosen);
    }
    if (scan.polygons == 0) {
        refuse(path, "layer '" + layer + "' holds no polygon (of its " + std::to_string(scan.features) + " features)");
    }
    if (scan.polygons > 1) {
        refuse(path, "layer '" + layer + "' holds " + std::to_string(scan.polygons) + " polygon features (of " +
                         std::to_string(scan.features) + ", ids " + ids_of(scan.polygon_ids, scan.polygons) +
                         "); choose one with --feature ID or with --where");
    }
    // Exactly one polygon was counted, so chosen is set. It is a member of scan, not a local of
    // its own, and would not be moved without std::move.
    return std::move(scan.chosen);
}

// Goes by way of WKB, which both libraries know and which carries the doubles unrounded.
// forceToMultiPolygon takes over the copy that getLinearGeometry makes, and its multipolygon lets
// region_of_geometry accept several polygons as one region.
Region region_of_ogr_geometry(const OGRGeometry& polygonal, const std::string& path, bool constrained) {
    // Curved polygons, surfaces and triangles as the polygons of straight
    // edges the region reader takes.
    std::unique_ptr<OGRGeometry> geometry(OGRGeometryFactory::forceToMultiPolygon(polygonal.getLinearGeometry()));
    if (!geometry) refuse(path, "its polygon cannot be made of straight edges");
    // Flattening comes before WkbSize, so that the buffer is measured for the x and y that are
    // written.
    geometry->flattenTo2D();
    std::vector<unsigned char> wkb(geometry->WkbSize());
    geometry->exportToWkb(wkbNDR, wkb.data(), wkbVariantIso);
    const geos::Context context;
    const geos::Geometry read =
        geos::own(context, GEOSGeomFromWKB_buf_r(context.handle(), wkb.data(), wkb.size()));
    if (!read) refuse(path, "its polygon cannot be read");
    return region_of_geometry(context, read.get(), path, constrained);
}

// OGR stores booleans as integers with a subtype, so they are told apart first. Dates, lists and
// other types fall to the default and become the text GDAL gives for them.
nlohmann::json field_value(const OGRFeature& feature, int field) {
    const OGRFieldDefn* definition = feature.GetFieldDefnRef(field);
    switch (definition->GetType()) {
    case OFTInteger:
        if (definition->GetSubType() == OFSTBoolean) return feature.GetFieldAsInteger(field) != 0;
        return feature.GetFieldAsInteger(field);
    case OFTInteger64: return static_cast<std::int64_t>(feature.GetFieldAsInteger64(field));
    case OFTReal: return feature.GetFieldAsDouble(field);
    default: return std::string(feature.GetFieldAsString(field));
    }
}

// A field without a value stays in the object as null instead of being left out. Keys are unique,
// so of two fields with the same name the later one's value remains.
std::string properties_of(const OGRFeature& feature) {
    nlohmann::json properties = nlohmann::json::object();
    for (int field = 0; field < feature.GetFieldCount(); ++field) {
        const std::string name = feature.GetFieldDefnRef(field)->GetNameRef();
        properties[name] = feature.IsFieldSetAndNotNull(field) ? field_value(feature, field) : nlohmann::json();
    }
    // Attribute text that is not valid UTF-8 would make dump throw by default; this handler writes
    // the replacement character instead.
    return properties.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Every feature the filter leaves, each a polygon, as the parts of one
// region.
struct AllFeatures {
    OGRMultiPolygon parts;
    // One entry per feature, while a multipolygon feature adds several parts, so the two need not
    // be equally long.
    std::vector<std::string> properties;
};

// A single feature that is no polygon refuses the whole layer; it is not skipped. A layer without
// features gives an empty result, which the caller has to refuse.
AllFeatures all_features(OGRLayer& layer, const std::string& path) {
    AllFeatures all;
    layer.ResetReading();
    while (OGRFeatureUniquePtr feature{layer.GetNextFeature()}) {
        const std::unique_ptr<OGRGeometry> polygons(
            OGRGeometryFactory::forceToMultiPolygon(polygon_of(*feature, path).getLinearGeometry()));
        // forceToMultiPolygon hands back a geometry it cannot convert, so the type is tested
        // before toMultiPolygon casts it.
        if (!polygons || wkbFlatten(polygons->getGeometryType()) != wkbMultiPolygon) {
            refuse(path, "feature " + std::to_string(feature->GetFID()) + " cannot be made of straight edges");
        }
        // addGeometry copies the polygon, so the feature and its converted geometry can be freed
        // at the end of the turn.
        for (const OGRPolygon* polygon : *polygons->toMultiPolygon()) all.parts.addGeometry(polygon);
        all.properties.push_back(properties_of(*feature));
    }
    return all;
}

// The layer's CRS as short as PROJ names it.
std::string crs_of(OGRLayer& layer, const std::string& path) {
    const OGRSpatialReference* srs = layer.GetSpatialRef();
    // A GeoPackage's layer without CRS has the standard's "undefined" ones.
    const char* name = srs != nullptr ? srs->GetName() : nullptr;
    // The rfind at position 0 tests how the name starts. A missing CRS and an undefined one both
    // give the empty string, which LoadedRegion takes as none.
    if (srs == nullptr || (name != nullptr && std::string(name).rfind("Undefined ", 0) == 0)) return {};
    const char* authority = srs->GetAuthorityName(nullptr);
    const char* code = srs->GetAuthorityCode(nullptr);
    // Authority EPSG with code 32633 gives "EPSG:32633"; a CRS lacking either goes on as WKT.
    if (authority != nullptr && code != nullptr) return std::string(authority) + ":" + code;
    char* wkt = nullptr;
    const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
    if (srs->exportToWkt(&wkt, options) != OGRERR_NONE || wkt == nullptr) {
        CPLFree(wkt);
        return {};
    }
    // Copied and freed before crs_name is called, so that a throw from there leaks nothing.
    const std::string text = wkt;
    CPLFree(wkt);
    return crs_name(text, path);
}

}  // namespace

// Only asks which driver claims the source, without opening it, so a true answer does not promise
// that read_ogr_region succeeds.
bool is_vector_source(const std::string& path) {
    const GdalSession gdal;
    return GDALIdentifyDriverEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr) != nullptr;
}

LoadedRegion read_ogr_region(const std::string& path, const FeatureChoice& choice, bool constrained) {
    if (!std::filesystem::is_directory(path)) check_regular_file(path);
    const GdalSession gdal;
    // Declared after the session, so the dataset is closed before the session ends.
    const GDALDatasetUniquePtr source(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!source) refuse_unopened(path);
    OGRLayer& layer = chosen_layer(*source, choice.layer, path);
    const std::string layer_name = layer.GetName();
    const auto refuse_filter = [&] {
        refuse(path, "--where '" + choice.where + "' is no filter layer '" + layer_name +
                         "' can apply (an SQL condition on its attributes, e.g. name = 'Park' or fid = 3)");
    };
    // check_read looks at the last error, so whatever opening the source left there has to be
    // cleared first.
    CPLErrorReset();
    if (!choice.where.empty() && layer.SetAttributeFilter(choice.where.c_str()) != OGRERR_NONE) refuse_filter();
    // Some drivers hand the filter to a database, which refuses it only when
    // the features are read.
    const auto check_read = [&](long long features) {
        // GetNextFeature gives null at the end and on an error alike, so a filter refused while
        // reading can look like an empty layer; the error is therefore tested before the count.
        if (!choice.where.empty() && CPLGetLastErrorType() == CE_Failure) refuse_filter();
        if (!choice.where.empty() && features == 0) {
            refuse(path, "no feature of layer '" + layer_name + "' meets --where '" + choice.where + "'");
        }
    };
    if (choice.all_features) {
        const AllFeatures all = all_features(layer, path);
        check_read(static_cast<long long>(all.properties.size()));
        if (all.properties.empty()) refuse(path, "layer '" + layer_name + "' holds no polygon (of its 0 features)");
        LoadedRegion loaded{region_of_ogr_geometry(all.parts, path, constrained)};
        loaded.crs = crs_of(layer, path);
        loaded.properties = joined_properties(all.properties);
        return loaded;
    }
    // An id is looked for only among the features the filter leaves, so one that --where excludes
    // is not found.
    LayerScan scan = scan_layer(layer, choice.feature);
    // Comes before chosen_feature, which would blame a missing id or polygon for a filter that
    // failed.
    check_read(scan.features);
    const OGRFeatureUniquePtr feature = chosen_feature(std::move(scan), choice.feature, layer_name, path);
    // The geometry is not null here: chosen_feature returns only a feature whose geometry was
    // found to be polygonal.
    LoadedRegion loaded{region_of_ogr_geometry(*feature->GetGeometryRef(), path, constrained)};
    loaded.crs = crs_of(layer, path);
    loaded.properties = properties_of(*feature);
    return loaded;
}

}  // namespace polycover
