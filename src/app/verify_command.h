#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace polycover {

// Exit statuses of `polycover verify`.
constexpr int kVerifyCovers = 0;
constexpr int kVerifyFails = 1;  // the placement does not cover at its radius, or a centre is outside
constexpr int kVerifyUsage = 2;  // a usage error, or a region or placement file that cannot be read

// `polycover verify REGION PLACEMENT [--constraint]`, given the arguments
// after "verify": checks the placement file against the region file by the
// independent certificate and prints the true and claimed radii, their
// relative difference, the witness point and, under --constraint, the
// centres outside the region. Returns one of the statuses above.
int run_verify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage of the command, one line without its end.
std::string verify_usage();

}  // namespace polycover
