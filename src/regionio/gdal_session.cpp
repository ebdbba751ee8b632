#include "regionio/gdal_session.h"

#include <cpl_error.h>
#include <gdal.h>

namespace polycover {

GdalSession::GdalSession() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
    // Registering may report plugins it cannot load: quietly, too.
    static const bool registered = [] {
        GDALAllRegister();
        return true;
    }();
    (void)registered;
}

GdalSession::~GdalSession() {
    CPLErrorReset();
    CPLPopErrorHandler();
}

}  // namespace polycover
