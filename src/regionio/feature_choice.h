#pragma once

#include <optional>
#include <string>

namespace polycover {

// Which feature of a collection or layered source is the region.
struct FeatureChoice {
    // The layer by name; empty: the only layer that can hold polygons.
    std::string layer;
    // An SQL WHERE clause on the layer's attributes ("fid = 3", "name = 'Park'").
    std::string where;
    // A GeoJSON collection's member, from 0; a layer's feature by its id
    // (FID), as GIS tools show it, among those the filter leaves.
    std::optional<int> feature;
    // Every polygon of the collection, or of the features the filter leaves,
    // as the parts of one region; `feature` is then empty.
    bool all_features = false;
};

}  // namespace polycover
