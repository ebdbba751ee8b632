#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace polycover {

// Exit statuses of `polycover verify`.
constexpr int kVerifyCovers = 0;
constexpr int kVerifyFails = 1;  // the placement does not cover at its radius, or a centre is outside
constexpr int kVerifyUsage = 2;  // a usage error, or a region or placement file that cannot be read

// `polycover verify REGION PLACEMENT [--constraint] [--feature INDEX]
// [--layer NAME] [--where SQL] [--crs CRS] [--planar | --geographic]`, given
// the arguments after "verify": reads the region file as the program does
// (its format by its extension, its CRS from the file unless --crs, a
// geographic one as longitude/latitude unless --planar), checks the placement file
// against it by the independent certificate and prints the true and claimed radii, their
// relative difference, the witness point and, under --constraint, the
// centres outside the region. Returns one of the statuses above.
int run_verify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage of the command, in lines without the end of the last; those
// after the first are indented for a prefix of seven characters ("usage: ").
std::string verify_usage();

}  // namespace polycover
