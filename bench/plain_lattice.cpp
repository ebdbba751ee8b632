// The plain-lattice baseline of a region for n circles: one hexagonal lattice
// whose cells meeting the region number at most n, its angle and shift the
// best of a number of seeded random trials (see hexagonal_lattice.h).
//
//   plain_lattice REGION_FILE N [--trials K] [--seed S] [--placement FILE]
//
// prints the region's area, the hexagon bound, the baseline radius, the
// bound over it, the number of cells and the winning trial; --placement
// writes the lattice points of the cells as a best-placement file, which
// `polycover verify` checks.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <polycover/polycover.h>

#include "hexagonal_lattice.h"

namespace {

using polycover::bench::Baseline;
using polycover::bench::BaselineOptions;

struct CommandLine {
    std::string region;
    BaselineOptions baseline;
    std::string placement;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "plain_lattice: %s\nusage: plain_lattice REGION_FILE N [--trials K] [--seed S] [--placement FILE]\n",
                 problem);
    std::exit(2);
}

long long parse_integer(const char* text) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0') usage("not an integer");
    return value;
}

CommandLine parse(int argc, char** argv) {
    CommandLine line;
    int positional = 0;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        const bool has_value = k + 1 < argc;
        if (argument == "--trials" && has_value) {
            line.baseline.trials = static_cast<int>(parse_integer(argv[++k]));
        } else if (argument == "--seed" && has_value) {
            line.baseline.seed = static_cast<std::uint64_t>(parse_integer(argv[++k]));
        } else if (argument == "--placement" && has_value) {
            line.placement = argv[++k];
        } else if (argument.starts_with("--")) {
            usage("unknown option or missing value");
        } else if (positional == 0) {
            line.region = argument;
            ++positional;
        } else if (positional == 1) {
            line.baseline.n = static_cast<int>(parse_integer(argv[k]));
            ++positional;
        } else {
            usage("too many arguments");
        }
    }
    if (positional != 2) usage("REGION_FILE and N are needed");
    if (line.baseline.n < 1 || line.baseline.trials < 1) usage("N and K must be positive");
    return line;
}

bool write_placement(const std::string& path, const Baseline& baseline,
                     const polycover::bench::CellsMeetingRegion& cells) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file, "%zu   %.17g\n", cells.count(), baseline.lattice.radius);
    for (const polycover::bench::LatticeIndex index : cells.cells()) {
        const polycover::Coordinate p = polycover::bench::lattice_point(baseline.lattice, index);
        std::fprintf(file, "%.17g %.17g\n", p.x, p.y);
    }
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parse(argc, argv);
    try {
        const polycover::LoadedRings loaded = polycover::read_region(line.region);
        const Baseline baseline = polycover::bench::plain_lattice_baseline(loaded.rings, line.baseline);
        const double area = polycover::bench::region_area(loaded.rings);
        const double bound = polycover::bench::hexagon_bound(area, line.baseline.n);
        std::printf("area: %.17g\nhexagon bound: %.17g\nradius: %.17g\nratio: %.6f\ncells: %zu\n", area, bound,
                    baseline.lattice.radius, bound / baseline.lattice.radius, baseline.cells);
        std::printf("trial: %d angle %.17g origin %.17g %.17g\n", baseline.trial, baseline.lattice.angle,
                    baseline.lattice.origin.x, baseline.lattice.origin.y);
        if (!line.placement.empty() &&
            !write_placement(line.placement, baseline, polycover::bench::CellsMeetingRegion(baseline.lattice, loaded.rings))) {
            std::fprintf(stderr, "plain_lattice: cannot write %s\n", line.placement.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plain_lattice: %s\n", error.what());
        return 1;
    }
    return 0;
}
