#pragma once

namespace polycover {

// Keeps GDAL's errors and warnings off stderr for as long as it lives, on
// this thread only, its messages being no part of the user's; the last
// one (CPLGetLastErrorMsg) is this session's. Registers GDAL's drivers the
// first time one is made.
class GdalSession {
public:
    GdalSession();
    ~GdalSession();
    GdalSession(const GdalSession&) = delete;
    GdalSession& operator=(const GdalSession&) = delete;
};

}  // namespace polycover
