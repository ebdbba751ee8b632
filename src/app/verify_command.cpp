/*
 * Checks a placement file against a region file from the command line. The arguments are parsed
 * into one VerifyArguments, or refused as a whole; then region, placement and zones are read, the
 * certificate is computed, and the report is printed, followed by the optional GeoJSON of
 * uncovered pieces, the optional spacing check and the verdict lines. The report goes to `out`,
 * while notes and errors go to `err`. Failures while reading or checking arrive as exceptions and
 * end in the same status as a usage error.
 */
#include "app/verify_command.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "app/region_reading.h"
#include "app/siting_zones.h"
#include "polycover/polycover.h"

namespace polycover {

namespace {

// What one command line asks for. An empty optional or path means the option was not given, so a
// radius or spacing of 0 still counts as given.
struct VerifyArguments {
    std::string region_path;
    std::string placement_path;
    bool constrained = false;
    RegionChoice choice;
    std::optional<double> min_spacing;
    // The radius to check instead of the placement's own.
    std::optional<double> radius;
    // Where to write the uncovered pieces.
    std::string uncovered_path;
    std::vector<std::string> sites_in;
    std::vector<std::string> sites_outside;
};

// The text of the option `name` at args[i], given as "--name value" or
// "--name=value"; nothing when `arg` is another option, or the value is
// missing or empty. Moves `i` past a separate value.
std::optional<std::string> text_option(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                                       bool& matched) {
    const std::string& arg = args[i];
    // `matched` separates the two reasons for returning nothing: false means another option, so
    // the caller tries the next name; true means this option without its value.
    matched = arg == name || arg.rfind(name + "=", 0) == 0;
    if (!matched) return std::nullopt;
    // "--layer=" yields an empty string here, which the caller refuses.
    if (arg != name) return arg.substr(name.size() + 1);
    if (++i == args.size()) return std::nullopt;
    return args[i];
}

// A distance as --min-spacing and --radius take it: a finite number, at
// least 0.
std::optional<double> distance_value(const std::string& text) {
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // stod stops at the first character it cannot use: "5m" gives 5 with used = 1 of 2, and is
    // refused. It also accepts "inf" and "nan", hence the finiteness test.
    if (used != text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// A member index as --feature takes it: digits only, within an int.
std::optional<int> member_index(const std::string& text) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi cannot overflow.
    // Longer texts are refused even when they are only padded with zeros.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// Goes through the arguments once, with `i` also stepping over separate values. Options and files
// may come in any order; the first malformed or unknown option makes the whole result empty.
std::optional<VerifyArguments> parse_verify_arguments(const std::vector<std::string>& args) {
    VerifyArguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--constraint") {
            parsed.constrained = true;
        } else if (arg == "--planar") {
            parsed.choice.planar = true;
        } else if (arg == "--geographic") {
            parsed.choice.geographic = true;
        } else if (arg == "--feature" || arg.rfind("--feature=", 0) == 0) {
            const bool joined = arg != "--feature";
            if (!joined && ++i == args.size()) return std::nullopt;
            const std::string value = joined ? arg.substr(std::string("--feature=").size()) : args[i];
            // Both fields are set each time, so the last --feature wins: after "--feature 3
            // --feature all" no index is left over.
            parsed.choice.all_features = value == "all";
            parsed.choice.feature = parsed.choice.all_features ? std::nullopt : member_index(value);
            if (!parsed.choice.all_features && !parsed.choice.feature) return std::nullopt;
        } else if (arg == "--min-spacing" || arg.rfind("--min-spacing=", 0) == 0) {
            const bool joined = arg != "--min-spacing";
            if (!joined && ++i == args.size()) return std::nullopt;
            parsed.min_spacing = distance_value(joined ? arg.substr(std::string("--min-spacing=").size()) : args[i]);
            if (!parsed.min_spacing) return std::nullopt;
        } else if (arg.rfind("--", 0) == 0) {
            bool matched = false;
            std::optional<std::string> text;
            std::string radius;
            // Options holding one text: a repeat overwrites the earlier value. --radius goes to a
            // local string first, because it still has to be parsed as a number.
            for (auto [name, target] :
                 {std::pair{"--layer", &parsed.choice.layer}, std::pair{"--where", &parsed.choice.where},
                  std::pair{"--crs", &parsed.choice.crs}, std::pair{"--radius", &radius},
                  std::pair{"--uncovered", &parsed.uncovered_path}}) {
                text = text_option(args, i, name, matched);
                if (!matched) continue;
                if (!text || text->empty()) return std::nullopt;
                *target = *text;
                break;
            }
            for (auto [name, zones] :
                 {std::pair{"--sites-in", &parsed.sites_in}, std::pair{"--sites-outside", &parsed.sites_outside}}) {
                // Needed before the next text_option call, which would reset `matched` to false
                // and make an option already handled look unknown.
                if (matched) break;
                text = text_option(args, i, name, matched);
                if (!matched) continue;
                if (!text || text->empty()) return std::nullopt;
                // Zone options add up: each repeat appends another file.
                zones->push_back(*text);
            }
            if (!matched) return std::nullopt;
            // An empty text was refused above, so a non-empty `radius` means this argument was
            // --radius. The test is on the optional, not on its number, so "--radius 0" passes.
            if (!radius.empty() && !(parsed.radius = distance_value(radius))) return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    // The two files are told apart by order alone, region first.
    if (positional.size() != 2 || (parsed.choice.planar && parsed.choice.geographic)) return std::nullopt;
    parsed.region_path = positional[0];
    parsed.placement_path = positional[1];
    return parsed;
}

// Positive when the true radius exceeds the claimed one: 10.5 against 10 gives 0.05. Equal values
// return early, which avoids 0/0 when both are 0; a claim of 0 against a truth of 2 is divided by
// the truth and gives 1.
double relative_difference(double truth, double claimed) {
    if (truth == claimed) return 0.0;
    return (truth - claimed) / (claimed > 0 ? claimed : truth);
}

// `centres_in` names where the centres must stand, "" when anywhere.
void print_report(std::ostream& out, const Verification& verification, double claimed, const std::string& centres_in,
                  const std::vector<Coordinate>& centres) {
    // 17 significant digits let a double be read back exactly. The stream belongs to the caller,
    // so its precision is put back at the end.
    const auto old_precision = out.precision(17);
    out << "true radius: " << verification.covering_radius << "\n";
    out << "claimed radius: " << claimed << "\n";
    out.precision(3);
    out << "relative difference: " << relative_difference(verification.covering_radius, claimed) << "\n";
    out.precision(17);
    out << "witness: " << verification.witness.x << " " << verification.witness.y << "\n";
    if (!centres_in.empty()) {
        out << "centres outside " << centres_in << ": " << verification.outside.size() << "\n";
        // Indices count from 0 in the code and from 1 in the report.
        for (std::size_t i : verification.outside)
            out << "  " << i + 1 << ": " << centres[i].x << " " << centres[i].y << "\n";
    }
    if (verification.coverage) {
        const CoverageReport& coverage = *verification.coverage;
        out << "covered share: " << coverage.share << " (the midpoint of " << coverage.share_low << " to "
            << coverage.share_high << ", the circles as inscribed and circumscribed polygons of " << coverage.sides
            << " sides)\n";
        out << "uncovered pieces: " << coverage.uncovered.size() << "\n";
        out << "largest uncovered distance: " << coverage.largest_uncovered_distance << "\n";
    }
    out.precision(old_precision);
}

// Lists the pairs that are too close with their distance and both positions, numbering centres
// from 1 as print_report does.
void print_spacing(std::ostream& out, const SpacingCheck& spacing, const std::vector<Coordinate>& centres) {
    const auto old_precision = out.precision(17);
    out << "least spacing: " << spacing.least_distance << "\n";
    out << "pairs too close: " << spacing.too_close.size() << "\n";
    for (const SpacingCheck::Pair& pair : spacing.too_close) {
        out << "  " << pair.first + 1 << " " << pair.second + 1 << ": " << pair.distance << " ("
            << centres[pair.first].x << " " << centres[pair.first].y << ", " << centres[pair.second].x << " "
            << centres[pair.second].y << ")\n";
    }
    out.precision(old_precision);
}

}  // namespace

std::string verify_usage() {
    // The later lines line up under the first after either caller's
    // seven-character prefix.
    return "polycover verify REGION_FILE PLACEMENT_FILE [--constraint] [--feature INDEX|all]\n"
           "                        [--layer NAME] [--where SQL] [--crs CRS]\n"
           "                        [--planar | --geographic] [--min-spacing D]\n"
           "                        [--radius R] [--uncovered FILE] [--sites-in FILE] [--sites-outside FILE]";
}

int run_verify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<VerifyArguments> arguments = parse_verify_arguments(args);
    if (!arguments) {
        err << "polycover verify: expected a region file, a placement file and at most --constraint, "
               "--feature INDEX, --layer NAME, --where SQL, --crs CRS, --min-spacing D, one of --planar and "
               "--geographic, --radius R (a number from 0), --uncovered FILE, --sites-in FILE and "
               "--sites-outside FILE\n"
            << "usage: " << verify_usage() << "\n";
        return kVerifyUsage;
    }
    try {
        const LoadedRings loaded = read_region(arguments->region_path, region_reading(arguments->choice));
        // Goes to `err`, so that `out` holds nothing but the report.
        if (!loaded.conversion.empty()) {
            err << "polycover verify: region file " << arguments->region_path << ": " << loaded.conversion << "\n";
        }
        const Placement placement = read_placement(arguments->placement_path);
        const double radius = arguments->radius.value_or(placement.radius);
        VerifyOptions options;
        options.constrained = arguments->constrained;
        options.geographic = loaded.geographic;
        options.region_source = arguments->region_path;
        // Must stay true whenever an uncovered path is given: the write below dereferences
        // verification.coverage without testing it.
        options.coverage = arguments->radius || !arguments->uncovered_path.empty();
        options.fixed = placement.fixed;
        options.sites_in = read_zones(arguments->sites_in);
        options.sites_outside = read_zones(arguments->sites_outside);
        const Verification verification = verify(loaded.rings, placement.centres, radius, options);
        // Zones take precedence in the wording: with --constraint and a zone file together, the
        // report speaks of the siting area. With neither, the empty name drops the list of centres
        // outside.
        const bool zones = !options.sites_in.empty() || !options.sites_outside.empty();
        print_report(out, verification, radius,
                     zones ? "the siting area" : arguments->constrained ? "the region" : "", placement.centres);
        if (!arguments->uncovered_path.empty()) {
            if (const std::optional<std::string> problem =
                    replace_file_durably(arguments->uncovered_path, uncovered_geojson(*verification.coverage))) {
                // The report is already printed by now, so a failed write leaves it without the
                // verdict lines.
                err << "polycover verify: " << *problem << "\n";
                return kVerifyUsage;
            }
        }
        // Stays true when no spacing was asked for, so that coverage alone then decides the
        // status.
        bool spaced = true;
        if (arguments->min_spacing) {
            const SpacingCheck spacing = verify_spacing(loaded.rings, placement.centres, *arguments->min_spacing,
                                                        placement.fixed, loaded.geographic, arguments->region_path);
            print_spacing(out, spacing, placement.centres);
            spaced = spacing.holds;
        }
        out << (verification.covers ? "covers" : "does not cover") << "\n";
        if (arguments->min_spacing) out << (spaced ? "spacing holds" : "spacing fails") << "\n";
        // A placement that covers but breaks the spacing still returns kVerifyFails.
        return verification.covers && spaced ? kVerifyCovers : kVerifyFails;
    } catch (const std::runtime_error& error) {
        err << "polycover verify: " << error.what() << "\n";
    } catch (const std::invalid_argument& error) {
        // std::invalid_argument derives from std::logic_error, not std::runtime_error, so it needs
        // its own handler. Both handlers fall through to the return below.
        err << "polycover verify: " << error.what() << "\n";
    }
    return kVerifyUsage;
}

}  // namespace polycover
