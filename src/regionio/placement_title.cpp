/*
 * Builds the short texts that name and describe a placement. The title is plain text, so a caller
 * that puts it into markup passes it through markup_escaped, once.
 */
#include "regionio/placement_title.h"

#include <sstream>

#include <nlohmann/json.hpp>

namespace polycover {

std::string region_name(const std::string& properties, const std::string& fallback) {
    // With exceptions off, broken JSON gives a discarded value, which is no object, and so leads
    // to the fallback.
    const nlohmann::json attributes = nlohmann::json::parse(properties, nullptr, false);
    if (attributes.is_object()) {
        const auto name = attributes.find("name");
        if (name != attributes.end() && name->is_string() && !name->get<std::string>().empty()) return *name;
    }
    return fallback;
}

// Includes the leading space, so callers append it directly.
std::string unit_suffix(const PlacementMap& map) { return map.facts.unit.empty() ? "" : " " + map.facts.unit; }

std::string placement_title(const PlacementMap& map) {
    std::ostringstream title;
    // Enough digits to tell two placements apart at a glance; the files hold all.
    title.precision(8);
    if (!map.facts.name.empty()) title << map.facts.name << ": ";
    title << "n = " << map.centres.size() << ", radius = " << map.radius << unit_suffix(map) << ", "
          << (map.facts.constrained ? "constrained" : "free");
    return title.str();
}

// Works in one pass, so the ampersands it adds are not escaped again: "A & B" becomes "A &amp; B".
std::string markup_escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace polycover
