#pragma once

// Reads vector files back through GDAL, as a GIS user's software would, for
// checking what the map writers wrote.

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace polycover::test_support {

struct ReadFeature {
    std::map<std::string, std::string> fields;  // as text, by name
    std::string wkt;                            // the geometry
};

struct ReadLayer {
    std::string name;
    // The layer's CRS as WKT; empty without one.
    std::string crs_wkt;
    std::vector<ReadFeature> features;
};

// Every layer of the dataset at `path`; nothing when GDAL cannot open it.
inline std::vector<ReadLayer> read_layers(const std::string& path) {
    GDALAllRegister();
    const std::unique_ptr<void, void (*)(GDALDatasetH)> dataset(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr),
        [](GDALDatasetH d) { GDALClose(d); });
    std::vector<ReadLayer> layers;
    if (!dataset) return layers;
    for (int l = 0; l < GDALDatasetGetLayerCount(dataset.get()); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), l);
        ReadLayer read;
        read.name = OGR_L_GetName(layer);
        if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
            char* wkt = nullptr;
            OSRExportToWkt(srs, &wkt);
            read.crs_wkt = wkt;
            CPLFree(wkt);
        }
        OGR_L_ResetReading(layer);
        for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(feature)) {
            ReadFeature f;
            for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i) {
                f.fields[OGR_Fld_GetNameRef(OGR_F_GetFieldDefnRef(feature, i))] = OGR_F_GetFieldAsString(feature, i);
            }
            if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
                char* wkt = nullptr;
                OGR_G_ExportToWkt(geometry, &wkt);
                f.wkt = wkt;
                CPLFree(wkt);
            }
            read.features.push_back(std::move(f));
        }
        layers.push_back(std::move(read));
    }
    return layers;
}

// True when the two CRSs are the same (axis order aside).
inline bool same_crs(const std::string& wkt, const std::string& other) {
    OGRSpatialReferenceH a = OSRNewSpatialReference(nullptr);
    OGRSpatialReferenceH b = OSRNewSpatialReference(nullptr);
    const bool same = OSRSetFromUserInput(a, wkt.c_str()) == OGRERR_NONE &&
                      OSRSetFromUserInput(b, other.c_str()) == OGRERR_NONE && OSRIsSame(a, b);
    OSRRelease(a);
    OSRRelease(b);
    return same;
}

}  // namespace polycover::test_support
