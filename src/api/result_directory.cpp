/*
 * Settles the directory at construction, creating one only when the requested path is empty, and
 * removes only such a directory, with its contents, at destruction.
 */
#include "api/result_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace polycover {

namespace {

std::string make_temporary_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "polycover-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so on success `pattern` holds the path of the
    // new directory.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory " + pattern + ": " + std::strerror(errno));
    }
    return pattern;
}

}  // namespace

ResultDirectory::ResultDirectory(const std::string& requested)
    : mPath(requested.empty() ? make_temporary_directory() : requested), mTemporary(requested.empty()) {}

ResultDirectory::~ResultDirectory() {
    if (!mTemporary) return;
    // With an error_code, remove_all reports a failed removal here instead of throwing a
    // filesystem_error out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

}  // namespace polycover
