/*
 * Checks a numeric option against one table of ranges, so that a bound and the wording of its
 * message stand side by side. option_fault looks the row up by name, then tests for NaN, the
 * bounds and wholeness in that order, and returns the first fault or nothing.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "polycover/polycover.h"

namespace polycover {

namespace {

// The values one option takes, with its bounds as its messages write them.
struct OptionRange {
    std::string_view field;
    long double least;
    bool least_excluded;
    long double most;
    bool whole;
    std::string_view least_text;
    std::string_view most_text;
    std::string_view unit;
};

// long double, because the 53 bits of a double would round the largest seed, 2^64 - 1, up to 2^64;
// this needs a long double with at least 64 significant bits.
constexpr long double kMostInt = std::numeric_limits<int>::max();
constexpr long double kMostLongLong = std::numeric_limits<long long>::max();
constexpr long double kMostSeed = std::numeric_limits<std::uint64_t>::max();

// Nothing compares a bound's text with its number, so change both together.
constexpr OptionRange kRanges[] = {
    {"n", 1, false, kMostInt, true, "1", "2147483647", ""},
    {"runs", 1, false, kMostInt, true, "1", "2147483647", ""},
    // A thread each: more than any machine it runs on has cores for.
    {"jobs", 1, false, 1024, true, "1", "1024", ""},
    {"cycles", 0, false, kMostLongLong, true, "0", "9223372036854775807", ""},
    {"seed", 0, false, kMostSeed, true, "0", "18446744073709551615", ""},
    {"feature", 0, false, kMostInt, true, "0", "2147483647", ""},
    {"time_limit", 0, false, kMostSeconds, false, "0", "1e9", " seconds"},
    {"total_time", 0, true, kMostSeconds, false, "0", "1e9", " seconds"},
};

const OptionRange& range_of(const std::string& field) {
    for (const OptionRange& range : kRanges) {
        if (range.field == field) return range;
    }
    // An unknown name is a mistake in the calling code, not in a user's value, so it throws
    // instead of returning a fault.
    throw std::logic_error("no option is named '" + field + "'");
}

}  // namespace

std::optional<std::string> option_fault(const std::string& field, long double value) {
    const OptionRange& range = range_of(field);
    const auto with_unit = [&range](std::string_view bound) { return std::string(bound) + std::string(range.unit); };
    // NaN compares false with both bounds, so a time of NaN would pass if it were not caught
    // first.
    if (std::isnan(value)) return range.whole ? "must be an integer" : "must be a number of seconds";
    if (range.least_excluded && value <= range.least) return "must be more than " + with_unit(range.least_text);
    if (value < range.least) return "must be at least " + with_unit(range.least_text);
    if (value > range.most) return "must be at most " + with_unit(range.most_text);
    // The bounds go first: 0.5 for "n" is told "must be at least 1", and 2.5 gets this message.
    // Infinities have already failed a bound.
    if (range.whole && value != std::floor(value)) return "must be an integer";
    return std::nullopt;
}

}  // namespace polycover
