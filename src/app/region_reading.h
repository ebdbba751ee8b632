#pragma once

#include "polycover/polycover.h"

namespace polycover {

// How the library reads the region the user chose: the options the program
// and verify share (feature or all_features, layer, where, crs), with
// --planar and --geographic overriding what the file declares. `Choice` is
// either's parsed arguments, which name these fields alike.
template <class Choice>
RegionReadOptions region_reading(const Choice& choice) {
    RegionReadOptions reading;
    reading.feature = choice.feature;
    reading.all_features = choice.all_features;
    reading.layer = choice.layer;
    reading.where = choice.where;
    reading.crs = choice.crs;
    if (choice.planar) reading.geographic = false;
    if (choice.geographic) reading.geographic = true;
    return reading;
}

}  // namespace polycover
