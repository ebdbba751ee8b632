#include "app/verify_command.h"

#include <cmath>
#include <limits>
#include <optional>

#include "certify/covering_certificate.h"
#include "certify/placement_file.h"
#include "problem/region.h"
#include "problem/setup_error.h"

namespace polycover {

namespace {

struct VerifyArguments {
    std::string region_path;
    std::string placement_path;
    bool constraint = false;
};

std::optional<VerifyArguments> parse_verify_arguments(const std::vector<std::string>& args) {
    VerifyArguments parsed;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        if (arg == "--constraint") {
            parsed.constraint = true;
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return std::nullopt;
    parsed.region_path = positional[0];
    parsed.placement_path = positional[1];
    return parsed;
}

double relative_difference(double truth, double claimed) {
    if (truth == claimed) return 0.0;
    return (truth - claimed) / (claimed > 0 ? claimed : truth);
}

void print_report(std::ostream& out, const Certificate& certificate, double claimed, bool constraint,
                  const std::vector<Point>& centres) {
    const auto old_precision = out.precision(17);
    out << "true radius: " << certificate.radius << "\n";
    out << "claimed radius: " << claimed << "\n";
    out.precision(3);
    out << "relative difference: " << relative_difference(certificate.radius, claimed) << "\n";
    out.precision(17);
    out << "witness: " << certificate.witness.x << " " << certificate.witness.y << "\n";
    if (constraint) {
        out << "centres outside the region: " << certificate.outside.size() << "\n";
        for (std::size_t i : certificate.outside)
            out << "  " << i + 1 << ": " << centres[i].x << " " << centres[i].y << "\n";
    }
    out.precision(old_precision);
}

}  // namespace

std::string verify_usage() { return "polycover verify REGION_FILE PLACEMENT_FILE [--constraint]"; }

int run_verify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<VerifyArguments> arguments = parse_verify_arguments(args);
    if (!arguments) {
        err << "polycover verify: expected a region file, a placement file and at most --constraint\n"
            << "usage: " << verify_usage() << "\n";
        return kVerifyUsage;
    }
    try {
        const Region region = read_region_file(arguments->region_path, arguments->constraint);
        const PlacementFile placement = read_placement_file(arguments->placement_path);
        CoveringCertifier certifier(region);
        const Certificate certificate = certifier.certify(placement.centres);
        print_report(out, certificate, placement.claimed_radius, arguments->constraint, placement.centres);
        const bool radius_holds = certificate.radius <= placement.claimed_radius * (1 + kVerifyTolerance);
        const bool centres_hold = !arguments->constraint || certificate.outside.empty();
        out << (radius_holds && centres_hold ? "covers" : "does not cover") << "\n";
        return radius_holds && centres_hold ? kVerifyCovers : kVerifyFails;
    } catch (const SetupError& error) {
        err << "polycover verify: " << error.what() << "\n";
    } catch (const PlacementFormatError& error) {
        err << "polycover verify: " << error.what() << "\n";
    } catch (const CertificateError& error) {
        err << "polycover verify: " << error.what() << "\n";
    }
    return kVerifyUsage;
}

}  // namespace polycover
