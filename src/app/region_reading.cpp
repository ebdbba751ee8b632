/*
 * Turns the user's region options into the library's read options, leaving geographic at its
 * default unless a flag sets it.
 */
#include "app/region_reading.h"

namespace polycover {

RegionReadOptions region_reading(const RegionChoice& choice) {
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
