# The version, in one place: project(... VERSION) in the top CMakeLists.txt, with the date of that
# release below. Both programs print it through a generated header; the manual pages and the
# Debian package take it from the same variables.
set(KESTROVA_RELEASE_DATE 2026-12-25)
string(SUBSTRING ${KESTROVA_RELEASE_DATE} 0 4 KESTROVA_COPYRIGHT_YEAR)

configure_file(${CMAKE_CURRENT_LIST_DIR}/kestrova_version.h.in
               ${CMAKE_BINARY_DIR}/generated/kestrova_version.h @ONLY)
add_library(kestrova_version INTERFACE)
target_include_directories(kestrova_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# The programs' own targets are defined in platform/; they take the header from here.
target_link_libraries(kestrova-headless PRIVATE kestrova_version)
if(TARGET kestrova)
  target_link_libraries(kestrova PRIVATE kestrova_version)
endif()
