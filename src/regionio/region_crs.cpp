#include "regionio/region_crs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include <proj.h>
#include <proj_experimental.h>

#include "regionio/setup_error.h"

namespace polycover {

namespace {

struct ContextDeleter {
    void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct ObjectDeleter {
    void operator()(PJ* object) const { proj_destroy(object); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using Object = std::unique_ptr<PJ, ObjectDeleter>;

// Each call has a context of its own, so that threads share none, and one
// that keeps the library's messages to itself.
Context quiet_context() {
    Context context(proj_context_create());
    proj_log_level(context.get(), PJ_LOG_NONE);
    return context;
}

// WKT as one line, as the result files and the JSON carry it.
const char* const kOneLine[] = {"MULTILINE=NO", nullptr};

[[noreturn]] void refuse(const std::string& source, const std::string& why) {
    throw SetupError("region file " + source + ": " + why);
}

// A CRS text as a message can quote it: a WKT can fill a page.
std::string quoted(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 60) line = line.substr(0, 57) + "...";
    return "'" + line + "'";
}

Object read_crs(PJ_CONTEXT* context, const std::string& text, const std::string& source) {
    Object crs(proj_create(context, text.c_str()));
    // A PROJ string names an operation unless it says it is a CRS.
    if (crs && !proj_is_crs(crs.get()) && text.find("+proj=") != std::string::npos) {
        crs.reset(proj_create(context, (text + " +type=crs").c_str()));
    }
    if (!crs || !proj_is_crs(crs.get())) {
        refuse(source, "its CRS " + quoted(text) + " is not one PROJ reads (give EPSG:XXXX, a PROJ string or WKT)");
    }
    return crs;
}

// The CRS the plane coordinates are in: a bound CRS's base, a compound
// CRS's horizontal part.
Object horizontal(PJ_CONTEXT* context, Object crs) {
    for (;;) {
        const PJ_TYPE type = proj_get_type(crs.get());
        if (type == PJ_TYPE_BOUND_CRS) {
            crs.reset(proj_get_source_crs(context, crs.get()));
        } else if (type == PJ_TYPE_COMPOUND_CRS) {
            crs.reset(proj_crs_get_sub_crs(context, crs.get(), 0));
        } else {
            return crs;
        }
        if (!crs) return crs;
    }
}

std::string identified(const PJ* crs) {
    const char* authority = proj_get_id_auth_name(crs, 0);
    const char* code = proj_get_id_code(crs, 0);
    if (authority == nullptr || code == nullptr) return {};
    return std::string(authority) + ":" + code;
}

// How messages name a CRS: its code and name.
std::string described(const PJ* crs) {
    const std::string code = identified(crs);
    const char* name = proj_get_name(crs);
    const std::string named = name != nullptr ? name : "an unnamed CRS";
    return code.empty() ? named : code + " (" + named + ")";
}

bool is_geographic(const PJ* crs) {
    const PJ_TYPE type = proj_get_type(crs);
    return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

// The operation from `from` to `to`, both in the order GIS files write
// coordinates: easting before northing, longitude before latitude.
Object transformation(PJ_CONTEXT* context, const PJ* from, const PJ* to, const std::string& source) {
    const Object direct(proj_create_crs_to_crs_from_pj(context, from, to, nullptr, nullptr));
    Object normalized(direct ? proj_normalize_for_visualization(context, direct.get()) : nullptr);
    if (!normalized) refuse(source, "its coordinates cannot be transformed from " + described(from));
    return normalized;
}

Point transformed(PJ* operation, Point p, const std::string& source) {
    const PJ_COORD out = proj_trans(operation, PJ_FWD, proj_coord(p.x, p.y, 0, 0));
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y)) {
        std::ostringstream where;
        where.precision(17);
        where << "(" << p.x << ", " << p.y << ")";
        refuse(source, "its point " + where.str() + " cannot be transformed to longitude/latitude");
    }
    return Point(out.xy.x, out.xy.y);
}

template <class Map>
Region mapped(const Region& region, const Map& map) {
    const auto ring = [&map](const Polygon& polygon) {
        Polygon out;
        out.reserve(polygon.size());
        for (const Point& p : polygon) out.push_back(map(p));
        return out;
    };
    return with_rings_mapped(region, ring);
}

Region to_wgs84(PJ_CONTEXT* context, const Region& region, const PJ* crs, const std::string& source) {
    const Object wgs84(proj_create(context, "EPSG:4326"));
    const Object operation = transformation(context, crs, wgs84.get(), source);
    return mapped(region, [&](Point p) { return transformed(operation.get(), p, source); });
}

// The projection's largest departure from true distances over the region's
// vertices and the middle of its box, relative: from the semi-axes of its
// indicatrix, so that a projection which is not conformal is judged by its
// worst direction.
double largest_scale_error(PJ_CONTEXT* context, PJ* projected, const Region& region, const std::string& source) {
    const Object base(proj_crs_get_geodetic_crs(context, projected));
    if (!base) return 0.0;
    const Object operation = transformation(context, projected, base.get(), source);
    std::vector<Point> samples;
    region.for_each_ring([&](const Polygon& ring, bool) { samples.insert(samples.end(), ring.begin(), ring.end()); });
    const BoundingBox box = region.box();
    samples.emplace_back((box.left + box.right) / 2, (box.bottom + box.top) / 2);
    double worst = 0.0;
    for (const Point& p : samples) {
        const Point lonlat = transformed(operation.get(), p, source);
        const PJ_FACTORS factors =
            proj_factors(projected, proj_coord(proj_torad(lonlat.x), proj_torad(lonlat.y), 0, 0));
        if (proj_errno(projected) != 0) {
            proj_errno_reset(projected);
            continue;
        }
        worst = std::max({worst, std::abs(factors.tissot_semimajor - 1), std::abs(factors.tissot_semiminor - 1)});
    }
    return worst;
}

bool is_web_mercator(PJ_CONTEXT* context, const PJ* projected) {
    const Object conversion(proj_crs_get_coordoperation(context, projected));
    const char* name = nullptr;
    const char* authority = nullptr;
    const char* code = nullptr;
    if (!conversion || proj_coordoperation_get_method_info(context, conversion.get(), &name, &authority, &code) == 0) {
        return false;
    }
    return (code != nullptr && std::string(code) == "1024") ||
           (name != nullptr && std::string(name).find("Pseudo Mercator") != std::string::npos);
}

struct LinearUnit {
    double metres = 1.0;
    std::string name;
};

LinearUnit linear_unit(PJ_CONTEXT* context, const PJ* projected) {
    const Object system(proj_crs_get_coordinate_system(context, projected));
    double factor = 1.0;
    const char* name = nullptr;
    if (!system || proj_cs_get_axis_info(context, system.get(), 0, nullptr, nullptr, nullptr, &factor, &name, nullptr,
                                         nullptr) == 0) {
        return {};
    }
    return {factor, name != nullptr ? name : "units"};
}

std::string percent(double relative) {
    std::ostringstream out;
    out.precision(2);
    out << relative * 100 << " %";
    return out.str();
}

std::string number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// The same CRS with its axes in metres, for coordinates converted to them.
std::string metres_wkt(PJ_CONTEXT* context, const PJ* crs, const std::string& given) {
    const Object altered(proj_crs_alter_cs_linear_unit(context, crs, "metre", 1.0, "EPSG", "9001"));
    const char* wkt = altered ? proj_as_wkt(context, altered.get(), PJ_WKT2_2019, kOneLine) : nullptr;
    return wkt != nullptr ? wkt : given;
}

// How a CRS is passed on: its authority's code when it has one or PROJ
// identifies it, else its WKT (a PROJ string without "+type=crs" would read
// as an operation); `text` when it has neither.
std::string short_name(PJ_CONTEXT* context, const PJ* crs, const std::string& text) {
    if (std::string code = identified(crs); !code.empty()) return code;
    int* confidence = nullptr;
    PJ_OBJ_LIST* matches = proj_identify(context, crs, "EPSG", nullptr, &confidence);
    std::string name;
    if (matches != nullptr && proj_list_get_count(matches) > 0 && confidence[0] >= 90) {
        const Object best(proj_list_get(context, matches, 0));
        name = identified(best.get());
    }
    proj_int_list_destroy(confidence);
    proj_list_destroy(matches);
    if (!name.empty()) return name;
    const char* wkt = proj_as_wkt(context, crs, PJ_WKT2_2019, kOneLine);
    return wkt != nullptr ? wkt : text;
}

}  // namespace

std::string crs_name(const std::string& text, const std::string& source) {
    const Context context = quiet_context();
    return short_name(context.get(), read_crs(context.get(), text, source).get(), text);
}

RegionInCrs region_in_crs(const Region& region, const std::string& crs, const std::string& source) {
    if (crs.empty()) return {region, false, "", ""};
    const Context context = quiet_context();
    const Object given = read_crs(context.get(), crs, source);
    const std::string named = short_name(context.get(), given.get(), crs);
    const Object plane = horizontal(context.get(), Object(proj_clone(context.get(), given.get())));
    if (!plane) return {region, false, named, ""};
    if (is_geographic(plane.get())) {
        const Object wgs84(proj_create(context.get(), "EPSG:4326"));
        if (proj_is_equivalent_to_with_ctx(context.get(), plane.get(), wgs84.get(),
                                           PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS) != 0) {
            return {region, true, named, ""};
        }
        return {to_wgs84(context.get(), region, plane.get(), source), true, "EPSG:4326",
                "reprojected from " + described(plane.get()) + " to longitude/latitude on WGS 84"};
    }
    if (proj_get_type(plane.get()) != PJ_TYPE_PROJECTED_CRS) return {region, false, named, ""};
    // The projection's scale is judged with its axes in metres: PROJ gives
    // no true factors for others.
    const LinearUnit unit = linear_unit(context.get(), plane.get());
    const bool converted = unit.metres != 1.0;
    const Object metric(converted ? proj_crs_alter_cs_linear_unit(context.get(), plane.get(), "metre", 1.0, "EPSG", "9001")
                                  : proj_clone(context.get(), plane.get()));
    if (!metric) refuse(source, "its coordinates cannot be converted to metres from " + unit.name);
    const Region in_metres =
        converted ? mapped(region, [&unit](Point p) { return Point(p.x * unit.metres, p.y * unit.metres); }) : region;
    const double scale_error = largest_scale_error(context.get(), metric.get(), in_metres, source);
    if (is_web_mercator(context.get(), plane.get()) || scale_error > kMostPlanarScaleError) {
        return {to_wgs84(context.get(), in_metres, metric.get(), source), true, "EPSG:4326",
                "reprojected from " + described(plane.get()) +
                    " to longitude/latitude on WGS 84, since its plane distances are off by up to " +
                    percent(scale_error) + " over the region; radii are in metres on the ground"};
    }
    if (!converted) return {region, false, named, ""};
    return {in_metres, false, metres_wkt(context.get(), given.get(), named),
            "its coordinates are in units of " + unit.name + "; they are converted to metres (times " + number(unit.metres) +
                "), and every coordinate and radius written is in metres"};
}

}  // namespace polycover
