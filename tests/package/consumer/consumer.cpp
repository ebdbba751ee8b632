/*
 * Covers the unit square with four discs and exits 0 only when the radius is within 1e-9 of
 * sqrt(2)/4.
 */
#include <cmath>
#include <cstdio>

#include <polycover/polycover.h>

int main() {
    polycover::CoverOptions options;
    options.n = 4;
    options.runs = 1;
    options.cycles = 1;
    options.seed = 1;
    const polycover::CoverResult result = polycover::cover({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}}, options);
    std::printf("%.12f\n", result.radius);
    return std::abs(result.radius - std::sqrt(2.0) / 4.0) < 1e-9 ? 0 : 1;
}
