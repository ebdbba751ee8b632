/*
 * Replaces a file through replace_file and turns the outcome into one value: nothing on success,
 * else the first problem line it reported, or a general line naming the path if it reported none.
 */
#include <optional>
#include <string>

#include "output/durable_files.h"
#include "polycover/polycover.h"

namespace polycover {

std::optional<std::string> replace_file_durably(const std::string& path, const std::string& text) {
    std::optional<std::string> problem;
    const FileProblemSink keep_first = [&problem](const std::string& line) {
        if (!problem) problem = line;
    };
    if (replace_file(path, text, keep_first)) return std::nullopt;
    return problem ? problem : std::optional<std::string>("cannot replace " + path);
}

}  // namespace polycover
