# The version, in one place: project(... VERSION) in the top CMakeLists.txt, with the date of that
# release below. Both programs print it through a generated header; the manual pages and the
# Debian package take it from the same variables. Installed, the header is
# include/kestrova/kestrova_version.h (cmake/framework_package.cmake).
set(KESTROVA_RELEASE_DATE 2026-12-25)
string(SUBSTRING ${KESTROVA_RELEASE_DATE} 0 4 KESTROVA_COPYRIGHT_YEAR)

set(KESTROVA_VERSION_HEADER ${PROJECT_BINARY_DIR}/generated/kestrova_version.h)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kestrova_version.h.in ${KESTROVA_VERSION_HEADER} @ONLY)
add_library(kestrova_version INTERFACE)
target_include_directories(kestrova_version INTERFACE
                           $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>
                           $<INSTALL_INTERFACE:${KESTROVA_INSTALL_INCLUDEDIR}>)
