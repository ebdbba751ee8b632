/*
 * Computes the values a reader gets back from numbers written with kResultDigits significant
 * digits, by printing and parsing them again. The list overload does so for each coordinate, and
 * rounded_up_as_written() steps to the next printable value when rounding fell below its input.
 */
#include "output/written_numbers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace polycover {

double as_written(double x) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*g", kResultDigits, x);
    return std::strtod(text.data(), nullptr);
}

std::vector<Point> as_written(const std::vector<Point>& points) {
    std::vector<Point> written;
    written.reserve(points.size());
    for (const Point& p : points) written.emplace_back(as_written(p.x), as_written(p.y));
    return written;
}

double rounded_up_as_written(double r) {
    const double nearest = as_written(r);
    // NaN and infinities leave here, so the text below has an exponent to find.
    if (!std::isfinite(r) || nearest >= r) return nearest;
    // One unit more in the last digit of the mantissa d.ddd...e<exponent>.
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*e", kResultDigits - 1, r);
    char* exponent_text = std::strchr(text.data(), 'e');
    const int exponent = std::atoi(exponent_text + 1);
    *exponent_text = '\0';
    const std::string mantissa = std::string(text.data()).erase(r < 0 ? 2 : 1, 1);
    // With three digits, 1.234 prints as "1.23e+00", becomes 123, then 124, and reads back from
    // "124e-2" as 1.24. Upwards means a smaller magnitude for negatives, hence the -1.
    const long long digits = std::llabs(std::stoll(mantissa)) + (r < 0 ? -1 : 1);
    std::snprintf(text.data(), text.size(), "%s%llde%d", r < 0 ? "-" : "", digits, exponent - (kResultDigits - 1));
    return std::strtod(text.data(), nullptr);
}

}  // namespace polycover
