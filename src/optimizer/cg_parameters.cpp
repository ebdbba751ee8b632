/*
 * One constant table ties each optimiser parameter to its record member, its default and the way
 * it is listed, and the two public functions are loops over that table. cg_default writes the
 * defaults into the caller's record; cg_printParms walks the table twice, first for value lines
 * and then for flag lines, printing to stdout. Members have three types, so each entry holds a
 * variant of typed member pointers, and std::visit recovers the type before a member is read or
 * written.
 */
#include <array>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <variant>

#include "optimizer/cg_user.h"

namespace polycover::optimizer {

namespace {

// Pairs a pointer to member with a default of the same type. It names a member rather than an
// address, so one constant table serves whichever cg_parameter is passed in.
template <class T>
struct Field {
    T cg_parameter::*member;
    T value;  // default
};
using AnyField = std::variant<Field<int>, Field<INT>, Field<double>>;

// How a parameter shows in the listing: a value line, a line that depends on
// a flag, the line of the Wolfe conditions, or not at all.
struct ValueLine {
    const char* description;
};
struct FlagLine {
    const char* set;
    const char* unset;
};
// AWolfe unset: the standard conditions, and with AWolfeFac > 0 the switch
// to the approximate ones.
struct WolfeLine {
    const char* approximate;
    const char* switching;
    const char* standard;
};
// Matches neither pass of cg_printParms, so such a parameter gets its default but is not printed;
// LBFGS and debugtol use it.
struct Unlisted {};
using Listing = std::variant<ValueLine, FlagLine, WolfeLine, Unlisted>;

struct Entry {
    // Label text only: the member is reached through field, so changing this string alters the
    // listing and nothing else.
    const char* name;
    AnyField field;
    Listing listing;
};

// T is deduced from the member pointer alone, because std::type_identity_t keeps value out of
// deduction. That lets maxit, an INT member, take the plain literal 1000, which is converted to
// INT; deducing T from both arguments would give conflicting types and fail to compile.
template <class T>
constexpr Entry entry(const char* name, T cg_parameter::*member, std::type_identity_t<T> value, Listing listing) {
    // Field<T> selects the variant alternative by its type, so a member that is not int, INT or
    // double does not compile until AnyField gains an alternative.
    return {name, Field<T>{member, value}, listing};
}

// Value lines, then the flags, each in the order of the listing.
constexpr std::array kParameters{
    entry("delta", &cg_parameter::delta, 0.1, ValueLine{"Wolfe line search parameter"}),
    entry("sigma", &cg_parameter::sigma, 0.9, ValueLine{"Wolfe line search parameter"}),
    entry("gamma", &cg_parameter::gamma, 0.66, ValueLine{"decay factor for bracketing interval"}),
    entry("rho", &cg_parameter::rho, 5.0, ValueLine{"growth factor for bracket interval"}),
    entry("nan_rho", &cg_parameter::nan_rho, 1.3, ValueLine{"growth factor for bracket interval after nan"}),
    entry("nan_decay", &cg_parameter::nan_decay, 0.1, ValueLine{"decay factor for stepsize after nan"}),
    entry("BetaLower", &cg_parameter::BetaLower, 0.4, ValueLine{"parameter in lower bound for beta"}),
    entry("theta", &cg_parameter::theta, 1.0, ValueLine{"parameter describing cg_descent family"}),
    entry("eps", &cg_parameter::eps, 1e-6, ValueLine{"perturbation parameter for function value"}),
    entry("egrow", &cg_parameter::egrow, 10.0, ValueLine{"factor by which eps grows if necessary"}),
    entry("Qdecay", &cg_parameter::Qdecay, 0.7, ValueLine{"factor for computing average cost"}),
    entry("QuadCutOff", &cg_parameter::QuadCutOff, 1e-12, ValueLine{"relative change in cost to stop quadstep"}),
    entry("QuadSafe", &cg_parameter::QuadSafe, 1e-10, ValueLine{"maximum factor quadstep reduces stepsize"}),
    entry("SmallCost", &cg_parameter::SmallCost, 1e-30, ValueLine{"skip quadstep if |f| <= SmallCost*start cost"}),
    entry("CubicCutOff", &cg_parameter::CubicCutOff, 1e-12, ValueLine{"relative change in cost to stop cubic step"}),
    entry("nslow", &cg_parameter::nslow, 1000, ValueLine{"terminate if no improvement over nslow iter"}),
    entry("StopFac", &cg_parameter::StopFac, 0.0, ValueLine{"factor multiplying gradient in stop condition"}),
    entry("AWolfeFac", &cg_parameter::AWolfeFac, 0.001, ValueLine{"cost change factor, approx Wolfe transition"}),
    entry("restart_fac", &cg_parameter::restart_fac, 6.0, ValueLine{"restart cg every restart_fac*n iterations"}),
    entry("qeps", &cg_parameter::qeps, 1e-12, ValueLine{"cost error in quadratic restart is qeps*cost"}),
    entry("qrestart", &cg_parameter::qrestart, 6, ValueLine{"number of quadratic iterations before restart"}),
    entry("qrule", &cg_parameter::qrule, 1e-8, ValueLine{"parameter used to decide if cost is quadratic"}),
    entry("feps", &cg_parameter::feps, 0.0, ValueLine{"stop when cost change <= feps*|f|"}),
    entry("psi0", &cg_parameter::psi0, 0.01, ValueLine{"starting guess parameter in first iteration"}),
    entry("step", &cg_parameter::step, 0.0, ValueLine{"starting step in first iteration if nonzero"}),
    entry("psi_lo", &cg_parameter::psi_lo, 0.1, ValueLine{"lower bound factor in quad step"}),
    entry("psi_hi", &cg_parameter::psi_hi, 10.0, ValueLine{"upper bound factor in quad step"}),
    entry("psi1", &cg_parameter::psi1, 1.0, ValueLine{"initial guess factor for quadratic functions"}),
    entry("psi2", &cg_parameter::psi2, 2.0, ValueLine{"initial guess factor for general iteration"}),
    entry("maxit", &cg_parameter::maxit, 1000, ValueLine{"max iterations"}),
    entry("nshrink", &cg_parameter::nshrink, 10, ValueLine{"max number of contracts in the line search"}),
    entry("ntries", &cg_parameter::ntries, 50, ValueLine{"max expansions in line search"}),
    entry("ExpandSafe", &cg_parameter::ExpandSafe, 200.0, ValueLine{"maximum growth of secant step in expansion"}),
    entry("SecantAmp", &cg_parameter::SecantAmp, 1.05, ValueLine{"growth factor for secant step during expand"}),
    entry("RhoGrow", &cg_parameter::RhoGrow, 2.0, ValueLine{"growth factor for rho during expansion phase"}),
    entry("eta0", &cg_parameter::eta0, 0.001, ValueLine{"distance threshhold for entering subspace"}),
    entry("eta1", &cg_parameter::eta1, 0.9, ValueLine{"distance threshhold for leaving subspace"}),
    entry("eta2", &cg_parameter::eta2, 1e-10, ValueLine{"distance threshhold for invariant space"}),
    entry("memory", &cg_parameter::memory, 11, ValueLine{"number of vectors stored in memory"}),
    entry("SubCheck", &cg_parameter::SubCheck, 8, ValueLine{"check subspace condition mem*SubCheck its"}),
    entry("SubSkip", &cg_parameter::SubSkip, 4, ValueLine{"skip subspace checking for mem*SubSkip its"}),
    entry("neps", &cg_parameter::neps, 5, ValueLine{"max number of times that eps is updated"}),
    entry("nline", &cg_parameter::nline, 50, ValueLine{"max number of iterations in line search"}),
    entry("PrintLevel", &cg_parameter::PrintLevel, 0, ValueLine{"print level (0 = none, 3 = maximum)"}),

    entry("PertRule", &cg_parameter::PertRule, 1,
          FlagLine{"Error estimate for function value is eps*Ck", "Error estimate for function value is eps"}),
    entry("QuadStep", &cg_parameter::QuadStep, 1,
          FlagLine{"Use quadratic interpolation step", "No quadratic interpolation step"}),
    entry("UseCubic", &cg_parameter::UseCubic, 1,
          FlagLine{"Use cubic interpolation step when possible", "Avoid cubic interpolation steps"}),
    entry(
        "AdaptiveBeta", &cg_parameter::AdaptiveBeta, 0,
        FlagLine{"Adaptively adjust direction update parameter beta", "Use fixed parameter theta in direction update"}),
    entry("PrintFinal", &cg_parameter::PrintFinal, 0,
          FlagLine{"Print final cost and statistics", "Do not print final cost and statistics"}),
    entry("PrintParms", &cg_parameter::PrintParms, 0,
          FlagLine{"Print the parameter structure", "Do not print parameter structure"}),
    entry("AWolfe", &cg_parameter::AWolfe, 0,
          WolfeLine{"Approximate Wolfe line search", "Wolfe line search ... switching to approximate Wolfe",
                    "Wolfe line search"}),
    entry("StopRule", &cg_parameter::StopRule, 1,
          FlagLine{"Stopping condition uses initial grad tolerance", "Stopping condition weighted by absolute cost"}),
    entry("debug", &cg_parameter::debug, 0,
          FlagLine{"Check for decay of cost, debugger is on", "Do not check for decay of cost, debugger is off"}),

    entry("LBFGS", &cg_parameter::LBFGS, 1, Unlisted{}),
    entry("debugtol", &cg_parameter::debugtol, 1e-10, Unlisted{}),
};

// A value line is the description, dots and the name up to this width, then
// ": " and the value.
constexpr int kLabelWidth = 55;

// Leaves the line open for print_value to finish. The 2 in the sum is the spaces around the dots:
// for delta the description has 27 characters and the name 5, so 55 - 2 - 27 - 5 = 21 dots fill
// the label to exactly 55.
void print_label(const char* description, const char* name) {
    // The casts keep the subtraction signed: a label too long for the width yields zero or less,
    // no dots are printed and the line runs wider.
    const int dots = kLabelWidth - 2 - static_cast<int>(std::strlen(description)) - static_cast<int>(std::strlen(name));
    std::printf("%s ", description);
    for (int i = 0; i < dots; i++) std::putchar('.');
    std::printf(" %s: ", name);
}

// The overload follows from the member's type inside the visitor, which keeps each printf format
// matched to its argument.
void print_value(int value) { std::printf("%i\n", value); }

// %li expects a long, so this overload depends on INT being that type; were INT plain int, it
// would redefine the overload above.
void print_value(INT value) { std::printf("%li\n", value); }

void print_value(double value) { std::printf("%e\n", value); }

// Any nonzero value counts as on, so 2 or -1 reads the same as 1.
bool is_set(const AnyField& field, const cg_parameter& Parm) {
    return std::visit([&](const auto& f) { return Parm.*f.member != 0; }, field);
}

void print_line(const char* text) { std::printf("    %s\n", text); }

}  // namespace

// Overwrites every member that has a table entry, so it has to run before individual parameters
// are changed. A member added to the record without an entry would keep whatever it held, which is
// indeterminate in an uninitialised local record.
void cg_default(cg_parameter* Parm) {
    for (const Entry& e : kParameters) std::visit([&](const auto& f) { Parm->*f.member = f.value; }, e.field);
}

// Shows the values the record holds now, not the defaults; Parm must not be null. Two passes keep
// values ahead of flags even if entries are mixed in the table, and within a pass table order is
// print order.
void cg_printParms(const cg_parameter* Parm) {
    std::printf("PARAMETERS:\n");
    std::printf("\n");
    for (const Entry& e : kParameters) {
        if (const auto* line = std::get_if<ValueLine>(&e.listing)) {
            print_label(line->description, e.name);
            std::visit([&](const auto& f) { print_value(Parm->*f.member); }, e.field);
        }
    }
    std::printf("Logical parameters:\n");
    for (const Entry& e : kParameters) {
        if (const auto* line = std::get_if<FlagLine>(&e.listing)) {
            print_line(is_set(e.field, *Parm) ? line->set : line->unset);
        } else if (const auto* wolfe = std::get_if<WolfeLine>(&e.listing)) {
            // AWolfe decides first, and AWolfeFac matters only when it is zero. With the defaults,
            // 0 and 0.001, the switching text is printed; setting AWolfeFac to 0 gives the
            // standard one.
            if (is_set(e.field, *Parm))
                print_line(wolfe->approximate);
            else
                print_line(Parm->AWolfeFac > 0 ? wolfe->switching : wolfe->standard);
        }
    }
}

}  // namespace polycover::optimizer
