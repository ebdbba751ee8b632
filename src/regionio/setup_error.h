#pragma once

#include <stdexcept>

namespace polycover {

// A problem found while preparing the instance, such as an unusable region
// file. Raised before any run starts; the program entry reports it and exits
// with a failure status.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace polycover
