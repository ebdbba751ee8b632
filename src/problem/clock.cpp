#include "problem/clock.h"

#include <chrono>
#include <iostream>

#include "problem/state.h"

namespace polycover {

long long elapsed_ms() {
    const auto elapsed = std::chrono::steady_clock::now() - TIME_START;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

double print_time() {
    const double a = static_cast<double>(elapsed_ms()) / 1000.0;
    if (a < 1) {
        std::cout << a * 1000 << " ms" << std::endl;
    } else if (a < 60) {
        std::cout << a << " s" << std::endl;
    } else if (a < 3600) {
        std::cout << a / 60 << " min" << std::endl;
    } else {
        std::cout << a / 3600 << " h" << std::endl;
    }
    return a;
}

bool time_out() {
    return static_cast<double>(elapsed_ms()) > TIME_LIMIT;
}

}  // namespace polycover
