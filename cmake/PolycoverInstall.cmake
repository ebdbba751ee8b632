# cmake --install: the library, its one public header, the command-line
# program and a package config, so that another project can
#   find_package(polycover) and link polycover::polycover.
include(CMakePackageConfigHelpers)

set(POLYCOVER_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/polycover)

install(TARGETS polycover_library EXPORT polycoverTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/polycover/polycover.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/polycover)
install(TARGETS polycover RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT polycoverTargets NAMESPACE polycover:: DESTINATION ${POLYCOVER_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/polycoverConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/polycoverConfig.cmake INSTALL_DESTINATION ${POLYCOVER_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/polycoverConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/polycoverConfig.cmake ${PROJECT_BINARY_DIR}/polycoverConfigVersion.cmake
        DESTINATION ${POLYCOVER_CMAKE_DIR})
