#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "polycover/polycover.h"
#include "support/files.h"

namespace polycover {

namespace {

using test_support::read_file;
using test_support::TempDir;

// The file holds the new text, and nothing else is left beside it; where
// the file cannot be replaced, the reason names it and the old text stays.
TEST(ReplaceFileDurably, ReplacesWholeOrSaysWhyAndKeepsTheOld) {
    TempDir dir;
    const std::string path = (dir.path() / "start.json").string();
    ASSERT_FALSE(replace_file_durably(path, "{\"a\": 1}\n"));
    ASSERT_FALSE(replace_file_durably(path, "{\"a\": 2}\n"));
    EXPECT_EQ(read_file(path), "{\"a\": 2}\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);

    // A directory where the file should be: nothing can replace it.
    const std::string blocked = (dir.path() / "taken").string();
    std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");
    const std::optional<std::string> problem = replace_file_durably(blocked, "text");
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("taken"), std::string::npos) << *problem;
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

}  // namespace

}  // namespace polycover
