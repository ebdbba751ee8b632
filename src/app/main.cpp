#include <string>
#include <vector>

#include "app/program.h"
#include "search/run_schedule.h"

int main(int argc, char** argv) {
    return polycover::run_program(std::vector<std::string>(argv + 1, argv + argc), polycover::solve_run);
}
