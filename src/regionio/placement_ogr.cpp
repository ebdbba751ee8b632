/*
 * Turns a placement into the bytes of vector files through GDAL. The entry function finds the
 * driver, reads the CRS, has placement_shapes compute the geometry and then walks the table
 * kLayers: for each entry a LayerWriter creates the layer, and the entry's function adds the
 * fields first and the features after them. The files are built in a private directory of GDAL's
 * memory file system, which is read back only once the last dataset is closed. Failures noticed on
 * the way leave as SetupError through refuse, and the unique_ptr wrappers free the GDAL handles as
 * the exception passes.
 */
#include "regionio/placement_ogr.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "regionio/gdal_session.h"
#include "regionio/output_crs.h"
#include "regionio/placement_shapes.h"
#include "regionio/setup_error.h"

namespace polycover {

namespace {

// Must not return: callers go on to use the handle or layer they have just tested, with no return
// of their own after the call.
[[noreturn]] void refuse(const std::string& format, const std::string& why) {
    throw SetupError("output format " + format + ": " + why);
}

// Appends GDAL's last error to `what`, or gives `what` alone when none is recorded. Call it right
// after the failure, since a later GDAL call may replace the message.
std::string gdal_reason(const std::string& what) {
    const std::string message = CPLGetLastErrorMsg();
    return message.empty() ? what : what + ": " + message;
}

// A driver that lacks the metadata item counts as not having the capability.
bool has_capability(GDALDriverH driver, const char* capability) {
    const char* value = GDALGetMetadataItem(driver, capability, nullptr);
    return value != nullptr && EQUAL(value, "YES");
}

// The handle belongs to GDAL's driver manager, so nothing here releases it.
GDALDriverH vector_driver(const std::string& format) {
    GDALDriverH driver = GDALGetDriverByName(format.c_str());
    if (driver == nullptr || !has_capability(driver, GDAL_DCAP_VECTOR) || !has_capability(driver, GDAL_DCAP_CREATE)) {
        refuse(format, "GDAL has no driver of that name that creates vector files (e.g. GPKG, \"ESRI Shapefile\", "
                       "FlatGeobuf, KML; ogrinfo --formats lists them)");
    }
    return driver;
}

// Tries the driver's single extension, then the first word of its list, then the format's name in
// lower case. A list "abc abd" gives "abc"; a format "XYZ" that declares neither gives "xyz".
std::string extension_of(GDALDriverH driver, const std::string& format) {
    if (const char* one = GDALGetMetadataItem(driver, GDAL_DMD_EXTENSION, nullptr); one != nullptr && *one != 0) {
        return one;
    }
    if (const char* several = GDALGetMetadataItem(driver, GDAL_DMD_EXTENSIONS, nullptr); several != nullptr) {
        std::istringstream words(several);
        std::string first;
        if (words >> first) return first;
    }
    return CPLString(format).tolower();
}

// Closing also writes out what GDAL still holds back, so the moment at which the pointer is reset
// matters, not only that it happens.
struct DatasetCloser {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

// Drops one reference rather than destroying the object, which GDAL may still share with a layer.
struct SrsReleaser {
    void operator()(OGRSpatialReferenceH srs) const { OSRRelease(srs); }
};

struct FeatureDestroyer {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};

// Frees a geometry that was not handed on. After release() its parent geometry or feature owns it.
struct GeometryDestroyer {
    void operator()(OGRGeometryH geometry) const { OGR_G_DestroyGeometry(geometry); }
};
using Geometry = std::unique_ptr<void, GeometryDestroyer>;

Geometry polygon(const Polygon& border, const std::vector<Polygon>& holes = {}) {
    Geometry made(OGR_G_CreateGeometry(wkbPolygon));
    const auto add_ring = [&made](const Polygon& vertices) {
        OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
        for (const Point& p : vertices) OGR_G_AddPoint_2D(ring, p.x, p.y);
        // OGR wants the closing vertex spelled out, while a Polygon leaves it off: a triangle of 3
        // vertices becomes a ring of 4 points. The ring must not be empty, because its first
        // vertex is read here.
        OGR_G_AddPoint_2D(ring, vertices.front().x, vertices.front().y);
        OGR_G_AddGeometryDirectly(made.get(), ring);
    };
    // The border goes in first, because OGR takes a polygon's first ring as the exterior and the
    // later ones as holes.
    add_ring(border);
    for (const Polygon& hole : holes) add_ring(hole);
    return made;
}

// One part as a Polygon, as it always was; several as a MultiPolygon.
Geometry region_geometry(const std::vector<RegionPart>& parts) {
    if (parts.size() == 1) return polygon(parts.front().border, parts.front().holes);
    Geometry made(OGR_G_CreateGeometry(wkbMultiPolygon));
    for (const RegionPart& part : parts) OGR_G_AddGeometryDirectly(made.get(), polygon(part.border, part.holes).release());
    return made;
}

Geometry point(Point p) {
    Geometry made(OGR_G_CreateGeometry(wkbPoint));
    OGR_G_SetPoint_2D(made.get(), 0, p.x, p.y);
    return made;
}

// One layer being filled: its fields by name, then one feature at a time.
class LayerWriter {
public:
    LayerWriter(GDALDatasetH dataset, const std::string& name, OGRwkbGeometryType type, OGRSpatialReferenceH srs,
                const std::string& format)
        : format_(format), layer_(GDALDatasetCreateLayer(dataset, name.c_str(), srs, type, nullptr)) {
        if (layer_ == nullptr) refuse(format_, gdal_reason("cannot create the layer " + name));
    }

    void add_field(const char* name, OGRFieldType type) {
        OGRFieldDefnH field = OGR_Fld_Create(name, type);
        // TRUE lets the driver create the field in an approximate form when it cannot hold the
        // exact one.
        const OGRErr error = OGR_L_CreateField(layer_, field, TRUE);
        OGR_Fld_Destroy(field);
        if (error != OGRERR_NONE) refuse(format_, gdal_reason(std::string("cannot create the field ") + name));
    }

    // `set` fills the fields of the new feature.
    template <class Fill>
    void add_feature(Geometry geometry, Fill set) {
        // The feature takes its fields from the layer's definition as it stands now, so every
        // add_field must come before the first add_feature.
        const std::unique_ptr<void, FeatureDestroyer> feature(OGR_F_Create(OGR_L_GetLayerDefn(layer_)));
        set(feature.get());
        // The feature takes ownership of the geometry, hence release(); FeatureDestroyer then
        // frees both.
        OGR_F_SetGeometryDirectly(feature.get(), geometry.release());
        if (OGR_L_CreateFeature(layer_, feature.get()) != OGRERR_NONE) {
            refuse(format_, gdal_reason("cannot write a feature"));
        }
    }

private:
    std::string format_;
    // Owned by the dataset: not released here, and not to be used once the dataset is closed.
    OGRLayerH layer_;
};

// The three setters look the field up by name, so the name must match one passed to add_field for
// the same layer.
void set_integer(OGRFeatureH feature, const char* field, long long value) {
    OGR_F_SetFieldInteger64(feature, OGR_F_GetFieldIndex(feature, field), value);
}

void set_real(OGRFeatureH feature, const char* field, double value) {
    OGR_F_SetFieldDouble(feature, OGR_F_GetFieldIndex(feature, field), value);
}

void set_text(OGRFeatureH feature, const char* field, const std::string& value) {
    OGR_F_SetFieldString(feature, OGR_F_GetFieldIndex(feature, field), value.c_str());
}

void write_region(LayerWriter& layer, const PlacementMap& map, const PlacementShapes& shapes) {
    // These names fit the ten characters that a shapefile's attribute table allows. A longer one
    // would be shortened there, and the setters would no longer find it by name.
    layer.add_field("n", OFTInteger);
    layer.add_field("radius", OFTReal);
    layer.add_field("unit", OFTString);
    layer.add_field("flag", OFTInteger);
    layer.add_field("cert_rad", OFTReal);
    layer.add_field("version", OFTString);
    layer.add_field("name", OFTString);
    layer.add_feature(region_geometry(shapes.region), [&map](OGRFeatureH feature) {
        set_integer(feature, "n", static_cast<long long>(map.centres.size()));
        set_real(feature, "radius", map.radius);
        set_text(feature, "unit", map.facts.unit);
        set_integer(feature, "flag", map.facts.constrained ? 1 : 0);
        set_real(feature, "cert_rad", map.facts.certified_radius);
        set_text(feature, "version", POLYCOVER_VERSION);
        set_text(feature, "name", map.facts.name);
    });
}

// One feature per centre, its index and the radius, and with `fixed_field`
// whether it was given rather than placed.
void write_per_centre(LayerWriter& layer, const PlacementMap& map, const std::function<Geometry(std::size_t)>& shape,
                      bool fixed_field) {
    layer.add_field("index", OFTInteger);
    layer.add_field("radius", OFTReal);
    if (fixed_field) layer.add_field("fixed", OFTInteger);
    for (std::size_t i = 0; i < map.centres.size(); ++i) {
        layer.add_feature(shape(i), [&map, i, fixed_field](OGRFeatureH feature) {
            set_integer(feature, "index", static_cast<long long>(i));
            set_real(feature, "radius", map.radius);
            // With fixed = 2 and five centres, indexes 0 and 1 get 1 and indexes 2 to 4 get 0.
            if (fixed_field) set_integer(feature, "fixed", static_cast<long long>(i) < map.facts.fixed ? 1 : 0);
        });
    }
}

void write_centres(LayerWriter& layer, const PlacementMap& map, const PlacementShapes& shapes) {
    write_per_centre(layer, map, [&shapes](std::size_t i) { return point(shapes.centres[i]); }, true);
}

void write_circles(LayerWriter& layer, const PlacementMap& map, const PlacementShapes& shapes) {
    write_per_centre(layer, map, [&shapes](std::size_t i) { return polygon(shapes.circles[i]); }, false);
}

// Ties a layer's name and geometry type to the function that fills it. The name also becomes part
// of the file name when each layer has its own file.
struct LayerPlan {
    const char* name;
    OGRwkbGeometryType type;
    void (*write)(LayerWriter&, const PlacementMap&, const PlacementShapes&);
};

constexpr LayerPlan kLayers[] = {
    {"region", wkbPolygon, write_region},
    {"centres", wkbPoint, write_centres},
    {"circles", wkbPolygon, write_circles},
};

// A directory of GDAL's memory file system of this thread's own, removed
// with everything in it.
class MemoryDirectory {
public:
    MemoryDirectory() {
        std::ostringstream name;
        // Thread id and object address together keep directories that exist at the same time
        // apart, also two on one thread.
        name << "/vsimem/polycover-output-" << std::this_thread::get_id() << "-" << this;
        path_ = name.str();
        VSIMkdir(path_.c_str(), 0755);
    }
    ~MemoryDirectory() { VSIRmdirRecursive(path_.c_str()); }
    // Not copyable, because each copy's destructor would remove the same directory.
    MemoryDirectory(const MemoryDirectory&) = delete;
    MemoryDirectory& operator=(const MemoryDirectory&) = delete;

    const std::string& path() const { return path_; }

    std::vector<WrittenFile> files() const {
        std::vector<WrittenFile> found;
        // The result may be null; the loop then does nothing, and CSLDestroy accepts null.
        char** names = VSIReadDir(path_.c_str());
        for (char** name = names; name != nullptr && *name != nullptr; ++name) {
            const std::string entry = *name;
            if (entry == "." || entry == "..") continue;
            vsi_l_offset length = 0;
            // FALSE leaves the buffer with the memory file system, which frees it along with the
            // directory, so the bytes are copied out below.
            const GByte* bytes = VSIGetMemFileBuffer((path_ + "/" + entry).c_str(), &length, FALSE);
            if (bytes != nullptr) {
                found.push_back({entry, std::string(reinterpret_cast<const char*>(bytes), length)});
            }
        }
        CSLDestroy(names);
        return found;
    }

private:
    std::string path_;
};

}  // namespace

// Makes the same driver lookup as placement_ogr but writes nothing, so a wrong name can be refused
// early. The CRS is not tried here.
void check_output_format(const std::string& format) {
    const GdalSession gdal;
    vector_driver(format);
}

std::vector<WrittenFile> placement_ogr(const PlacementMap& map, const std::string& format, const std::string& stem) {
    const GdalSession gdal;
    GDALDriverH driver = vector_driver(format);
    const std::string extension = extension_of(driver, format);
    const bool one_file = has_capability(driver, GDAL_DCAP_MULTIPLE_VECTOR_LAYERS);

    const std::unique_ptr<void, SrsReleaser> srs(OSRNewSpatialReference(nullptr));
    const std::string crs = file_crs(map.facts.crs, map.facts.geographic);
    if (OSRSetFromUserInput(srs.get(), crs.c_str()) != OGRERR_NONE) {
        refuse(format, gdal_reason("GDAL cannot read the coordinate reference system " + crs));
    }
    // x is easting or longitude, as the region file has it.
    OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);

    const PlacementShapes shapes = placement_shapes(map);
    // Declared before the dataset, so that if an exception passes, the dataset is closed before
    // its directory is removed.
    const MemoryDirectory directory;
    Dataset dataset;
    for (const LayerPlan& plan : kLayers) {
        // True for the first layer, and for each layer when the format holds only one. With stem
        // "best" that means a single "best.<ext>", or "best-region.<ext>", "best-centres.<ext>"
        // and "best-circles.<ext>".
        if (!dataset || !one_file) {
            const std::string name = one_file ? stem : stem + "-" + plan.name;
            // Closes the previous file before the next is created; the second reset alone would
            // call GDALCreate while the old dataset was still open.
            dataset.reset();
            dataset.reset(GDALCreate(driver, (directory.path() + "/" + name + "." + extension).c_str(), 0, 0, 0,
                                     GDT_Unknown, nullptr));
            if (!dataset) refuse(format, gdal_reason("cannot create " + name + "." + extension));
        }
        // Must agree with region_geometry, which makes a MultiPolygon for several parts; some
        // formats reject a feature whose type differs from the layer's.
        const bool several_parts = plan.write == write_region && shapes.region.size() > 1;
        LayerWriter layer(dataset.get(), plan.name, several_parts ? wkbMultiPolygon : plan.type, srs.get(), format);
        plan.write(layer, map, shapes);
    }
    // The last file may be incomplete until its dataset is closed, so this has to come before
    // directory.files().
    dataset.reset();
    // DatasetCloser hands back no result, so a failure while closing is seen only in GDAL's error
    // state. Warnings rank below CE_Failure and pass.
    if (CPLGetLastErrorType() >= CE_Failure) refuse(format, gdal_reason("cannot finish the files"));
    return directory.files();
}

}  // namespace polycover
