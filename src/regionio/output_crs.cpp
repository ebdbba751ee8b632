/*
 * Chooses the CRS text an output declares, names the length unit of a CRS and turns its
 * coordinates into longitude/latitude, the last two through PROJ. PROJ handles sit in owner
 * structs, so a throw from refuse() still releases what was made before it. LonLatTransform builds
 * its transform once, in the constructor, and operator() reuses it for each point.
 */
#include "regionio/output_crs.h"

#include <proj.h>

#include "regionio/setup_error.h"

namespace polycover {

const char* const kLocalPlaneCrs = R"(LOCAL_CS["plane coordinates",UNIT["unknown",1]])";

std::string file_crs(const std::string& crs, bool geographic) {
    if (!crs.empty()) return crs;
    return geographic ? "EPSG:4326" : kLocalPlaneCrs;
}

namespace {

// PROJ's objects, released in reverse order of their making.
struct ProjContext {
    PJ_CONTEXT* context = proj_context_create();
    ProjContext() {
        // The library logs its errors on stderr; the SetupError says why instead.
        proj_log_level(context, PJ_LOG_NONE);
    }
    ~ProjContext() { proj_context_destroy(context); }
    ProjContext(const ProjContext&) = delete;
    ProjContext& operator=(const ProjContext&) = delete;
};

struct ProjObject {
    PJ* object = nullptr;
    explicit ProjObject(PJ* made) : object(made) {}
    ~ProjObject() {
        if (object != nullptr) proj_destroy(object);
    }
    ProjObject(const ProjObject&) = delete;
    ProjObject& operator=(const ProjObject&) = delete;
};

[[noreturn]] void refuse(const std::string& crs, const std::string& why) {
    throw SetupError("coordinate reference system " + crs + ": " + why);
}

}  // namespace

std::string crs_length_unit(const std::string& crs) {
    if (crs.empty()) return "";
    const ProjContext proj;
    // Declared after the context so that it is destroyed first: a PROJ object must not outlive its
    // context.
    const ProjObject made(proj_create(proj.context, crs.c_str()));
    if (made.object == nullptr) refuse(crs, "PROJ cannot read it");
    const PJ_TYPE type = proj_get_type(made.object);
    // Geographic axes are measured in angles, not lengths, so this case is answered before the
    // axis lookup.
    if (type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS) return "m";
    const ProjObject system(proj_crs_get_coordinate_system(proj.context, made.object));
    if (system.object == nullptr) return "";
    double to_metres = 0.0;
    const char* unit_name = nullptr;
    if (proj_cs_get_axis_info(proj.context, system.object, 0, nullptr, nullptr, nullptr, &to_metres, &unit_name,
                              nullptr, nullptr) == 0 ||
        unit_name == nullptr) {
        return "";
    }
    const std::string name(unit_name);
    // kLocalPlaneCrs gives its unit this name and the factor 1, which the next line would take for
    // metres.
    if (name == "unknown") return "";
    // A foot, with a factor of 0.3048, keeps its own name.
    return to_metres == 1.0 ? "m" : name;
}

struct LonLatTransform::Projection {
    ProjContext proj;
    PJ* transform = nullptr;
    // This body runs before the member proj is destroyed, so the transform goes while its context
    // still exists.
    ~Projection() {
        if (transform != nullptr) proj_destroy(transform);
    }
};

LonLatTransform::LonLatTransform(const std::string& crs) : projection_(std::make_unique<Projection>()) {
    PJ_CONTEXT* context = projection_->proj.context;
    // Only an intermediate: the normalised transform below is a new object, and this one is
    // released when the constructor ends.
    const ProjObject raw(proj_create_crs_to_crs(context, crs.c_str(), "EPSG:4326", nullptr));
    if (raw.object == nullptr) refuse(crs, "PROJ cannot transform it to WGS 84 longitude/latitude");
    // Longitude first, as GeoJSON and web maps have it, whatever the axis
    // order the CRS's authority defines.
    projection_->transform = proj_normalize_for_visualization(context, raw.object);
    if (projection_->transform == nullptr) refuse(crs, "PROJ cannot order its axes as longitude/latitude");
}

// Defined here because unique_ptr can delete Projection only where the type is complete.
LonLatTransform::~LonLatTransform() = default;

Point LonLatTransform::operator()(Point p) const {
    const PJ_COORD out = proj_trans(projection_->transform, PJ_FWD, proj_coord(p.x, p.y, 0, 0));
    return Point(out.xy.x, out.xy.y);
}

}  // namespace polycover
