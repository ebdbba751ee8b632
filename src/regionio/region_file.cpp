#include "regionio/region_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace polycover {

void check_regular_file(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw UnreadableRegionFile("cannot read region file " + path + ": it is not a regular file");
    }
}

void throw_unreadable(const std::string& path, const std::string& what, int error) {
    throw UnreadableRegionFile("cannot " + what + " region file " + path +
                               (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
}

}  // namespace polycover
