/*
 * Joins the property texts by parsing each back into JSON, so that they nest as objects instead of
 * strings; a lone text passes through unparsed.
 */
#include "regionio/joined_properties.h"

#include <nlohmann/json.hpp>

namespace polycover {

std::string joined_properties(const std::vector<std::string>& each) {
    if (each.size() == 1) return each.front();
    nlohmann::json features = nlohmann::json::array();
    for (const std::string& properties : each) features.push_back(nlohmann::json::parse(properties));
    return nlohmann::json{{"features", features}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace polycover
