#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
    try {
        return polycover::run_program(std::vector<std::string>(argv + 1, argv + argc), polycover::library_cover());
    } catch (const std::bad_alloc&) {
        // Whatever the runs wrote so far stays: every file is replaced whole.
        std::fputs("polycover: out of memory\n", stderr);
        return polycover::kExitSetupFailure;
    }
}
