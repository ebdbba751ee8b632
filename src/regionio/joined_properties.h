#pragma once

#include <string>
#include <vector>

namespace polycover {

// The properties of a region made of the features whose attributes (JSON
// objects) are `each`: a lone feature's own, so that its "name" still names
// the region, else {"features": [each, ...]} in the features' order.
std::string joined_properties(const std::vector<std::string>& each);

}  // namespace polycover
