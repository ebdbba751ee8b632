// The region file reader on arbitrary bytes: it either returns a region
// with a border of at least three vertices enclosing area, or throws a
// setup error. Nothing else: no crash, no other exception, no hang.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "problem/region.h"
#include "problem/setup_error.h"

namespace {

// One scratch file per fuzzing process, rewritten for every input.
const std::string& scratch_path() {
    static const std::string path = "/tmp/polycover-fuzz-region-" + std::to_string(::getpid()) + ".txt";
    return path;
}

void write_scratch(const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(scratch_path().c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write_scratch(data, size);
    try {
        const polycover::Region region = polycover::read_region_file(scratch_path(), (size % 2) == 0);
        if (region.border().size() < 3) std::abort();
        const polycover::BoundingBox& box = region.box();
        if (!(box.left <= box.right && box.bottom <= box.top)) std::abort();
    } catch (const polycover::SetupError&) {}
    return 0;
}
