#pragma once

namespace polycover {

// The cores the process may run on (its CPU affinity).
int available_cores();

}  // namespace polycover
