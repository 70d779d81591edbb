# The framework as a package other programs build on (`cmake --install`, and kestrova-dev):
#   include/kestrova/                  the platform's public headers (windows.h, ddraw.h, d3d.h, ...,
#                                      the hosts' entry points), kestrova_version.h, and
#                                      appbase/, appshell/, d3dframe/ as a program includes them
#   lib/libkestrova_*.a                the framework's and the platform's static libraries
#   libexec/kestrova/kestrova-rc       the resource compiler kestrova_add_resources runs
#   lib/cmake/Kestrova/                KestrovaConfig.cmake, KestrovaConfigVersion.cmake, the
#                                      targets (KestrovaTargets: Kestrova::framework,
#                                      Kestrova::headless, Kestrova::rc; KestrovaSdlTargets:
#                                      Kestrova::sdl) and KestrovaResources.cmake
# lib is the system's library folder (lib/<multiarch> on Debian). Nothing installed names the
# source or build tree: the configuration finds everything from its own place.
include(CMakePackageConfigHelpers)

set(KESTROVA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kestrova)
set(KESTROVA_INSTALL_TOOLDIR ${CMAKE_INSTALL_LIBEXECDIR}/kestrova)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/ DESTINATION ${KESTROVA_INSTALL_INCLUDEDIR}
        COMPONENT development FILES_MATCHING PATTERN "*.h")
foreach(folder IN ITEMS appbase appshell d3dframe)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${KESTROVA_INSTALL_INCLUDEDIR}/${folder}
          COMPONENT development FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${KESTROVA_VERSION_HEADER} DESTINATION ${KESTROVA_INSTALL_INCLUDEDIR}
        COMPONENT development)

install(TARGETS ${kestrova_framework_libraries} EXPORT KestrovaTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${KESTROVA_INSTALL_INCLUDEDIR})
if(kestrova_sdl_libraries)
  install(TARGETS ${kestrova_sdl_libraries} EXPORT KestrovaSdlTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
          INCLUDES DESTINATION ${KESTROVA_INSTALL_INCLUDEDIR})
  install(EXPORT KestrovaSdlTargets NAMESPACE Kestrova:: DESTINATION ${KESTROVA_INSTALL_CMAKEDIR}
          COMPONENT development)
endif()
set_target_properties(kestrova-rc PROPERTIES EXPORT_NAME rc)
install(TARGETS kestrova-rc EXPORT KestrovaTargets
        RUNTIME DESTINATION ${KESTROVA_INSTALL_TOOLDIR} COMPONENT development)
install(EXPORT KestrovaTargets NAMESPACE Kestrova:: DESTINATION ${KESTROVA_INSTALL_CMAKEDIR}
        COMPONENT development)

# The package's own dependencies, as the configuration looks for them again.
if(kestrova_sdl_libraries)
  set(KESTROVA_PACKAGE_HAS_SDL ON)
else()
  set(KESTROVA_PACKAGE_HAS_SDL OFF)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/KestrovaConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/KestrovaConfig.cmake
                              INSTALL_DESTINATION ${KESTROVA_INSTALL_CMAKEDIR}
                              PATH_VARS KESTROVA_INSTALL_INCLUDEDIR)
# Before 1.0 a minor release may change the framework's interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/KestrovaConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/KestrovaConfig.cmake
              ${PROJECT_BINARY_DIR}/package/KestrovaConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/KestrovaResources.cmake
        DESTINATION ${KESTROVA_INSTALL_CMAKEDIR} COMPONENT development)
