#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace polycover {

// `polycover fewest`, given the arguments after "fewest" and the program's
// start: the fewest circles whose covering radius reaches --radius, each
// start's progress on the console as a start's, the answer on stdout (and
// in the JSON document of --json). Returns the exit status: 0 when a count
// reached the radius, 1 when none did or a file failed, 2 for a usage error,
// 128 + a signal's number after one stopped it.
int run_fewest(const std::vector<std::string>& args, std::chrono::steady_clock::time_point started);

}  // namespace polycover
