#pragma once

// Vector files written through GDAL's own API, so that the readers are
// tested on files as GIS tools write them, without any tool installed.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace polycover::test_support {

struct VectorFeature {
    std::string wkt;  // easting/longitude first
    std::string name;
};

// An SRS in the order of the files' coordinates, easting or longitude first.
inline OGRSpatialReference srs_of(const std::string& crs) {
    OGRSpatialReference srs;
    if (srs.SetFromUserInput(crs.c_str()) != OGRERR_NONE) throw std::runtime_error("no CRS " + crs);
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// Adds a layer in `crs` (empty: none) to the file at `path` in `driver`'s
// format, made when it is not there yet. The features' WKT is in
// `features_crs`, reprojected by GDAL to `crs` when that is another.
inline void write_vector_layer(const std::string& path, const std::string& driver, const std::string& crs,
                               const std::string& layer_name, const std::vector<VectorFeature>& features,
                               const std::string& features_crs = {}, OGRwkbGeometryType type = wkbUnknown) {
    GDALAllRegister();
    GDALDatasetUniquePtr file(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    if (!file) {
        GDALDriver* format = GetGDALDriverManager()->GetDriverByName(driver.c_str());
        if (format == nullptr) throw std::runtime_error("no driver " + driver);
        file.reset(format->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    }
    if (!file) throw std::runtime_error("cannot create " + path);
    OGRSpatialReference srs;
    if (!crs.empty()) srs = srs_of(crs);
    OGRLayer* layer = file->CreateLayer(layer_name.c_str(), crs.empty() ? nullptr : &srs, type, nullptr);
    if (layer == nullptr) throw std::runtime_error("cannot create layer " + layer_name + " in " + path);
    OGRFieldDefn name_field("name", OFTString);
    layer->CreateField(&name_field);
    OGRFieldDefn rank_field("rank", OFTInteger);
    layer->CreateField(&rank_field);
    int rank = 0;
    for (const VectorFeature& feature : features) {
        OGRFeatureUniquePtr written(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        written->SetField("name", feature.name.c_str());
        written->SetField("rank", ++rank);
        OGRGeometry* geometry = nullptr;
        if (OGRGeometryFactory::createFromWkt(feature.wkt.c_str(), nullptr, &geometry) != OGRERR_NONE) {
            throw std::runtime_error("bad WKT " + feature.wkt);
        }
        std::unique_ptr<OGRGeometry> owned(geometry);
        if (!features_crs.empty() && features_crs != crs) {
            // The geometry holds a reference to its SRS.
            OGRSpatialReference* source = srs_of(features_crs).Clone();
            owned->assignSpatialReference(source);
            source->Release();
            if (owned->transformTo(&srs) != OGRERR_NONE) throw std::runtime_error("cannot reproject " + feature.wkt);
        }
        written->SetGeometryDirectly(owned.release());
        if (layer->CreateFeature(written.get()) != OGRERR_NONE) throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace polycover::test_support
