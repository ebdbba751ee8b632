#include <iostream>

int main() {
    std::cout << "polycover " << POLYCOVER_VERSION << "\n";
    return 0;
}
