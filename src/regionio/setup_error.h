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

// The region file could not be opened or read (as opposed to one that was
// read and found unusable).
class RegionFileUnreadable : public SetupError {
public:
    using SetupError::SetupError;
};

}  // namespace polycover
