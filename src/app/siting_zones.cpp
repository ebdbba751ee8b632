/*
 * Reads the zone files in order, keeping only their rings; the first failure ends the whole read.
 */
#include "app/siting_zones.h"

#include <stdexcept>

namespace polycover {

std::vector<RegionRings> read_zones(const std::vector<std::string>& paths) {
    std::vector<RegionRings> zones;
    for (const std::string& path : paths) {
        try {
            zones.push_back(read_region(path).rings);
        } catch (const std::runtime_error& error) {
            // The prefix tells a zone's failure from one of the region file.
            throw std::runtime_error(std::string("siting zone: ") + error.what());
        }
    }
    return zones;
}

}  // namespace polycover
