# The version, in one place: project(... VERSION) in the top CMakeLists.txt. Both programs print
# it through a generated header; the package and the manual pages take it from the same variable.
set(KESTROVA_COPYRIGHT_YEAR 2026)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kestrova_version.h.in
               ${CMAKE_BINARY_DIR}/generated/kestrova_version.h @ONLY)
add_library(kestrova_version INTERFACE)
target_include_directories(kestrova_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# The programs' own targets are defined in platform/; they take the header from here.
target_link_libraries(kestrova-headless PRIVATE kestrova_version)
if(TARGET kestrova)
  target_link_libraries(kestrova PRIVATE kestrova_version)
endif()
