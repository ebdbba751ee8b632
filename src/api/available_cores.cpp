/*
 * Counts the cores in the process's affinity mask, answering 1 if it cannot be read.
 */
#include "api/available_cores.h"

#include <sched.h>

#include <algorithm>

namespace polycover {

int available_cores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return std::max(1, CPU_COUNT(&cores));
}

}  // namespace polycover
