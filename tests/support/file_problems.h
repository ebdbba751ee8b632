#pragma once

#include <string>

#include <gtest/gtest.h>

#include "output/durable_files.h"

namespace polycover {

namespace test_support {

// For result files that must all be written: every problem they report fails
// the test, from whichever thread it comes.
inline FileProblemSink fail_on_file_problem() {
    return [](const std::string& problem) { ADD_FAILURE() << "result file: " << problem; };
}

}  // namespace test_support

}  // namespace polycover
