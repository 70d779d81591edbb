# What the browser target (the web preset, emscripten's toolchain) needs around the libraries the
# native build also builds; platform/host/web makes the page from them.
#   - every source is compiled with WebAssembly SIMD: the SSE2 code compiles to it (-msimd128
#     -msse2), with the rasterizer's wasm/wasm_sse2.h standing in for the SSE2 operations
#     emscripten's headers emulate one lane at a time (the machine's pixels and GDI's text use
#     SSE2 too, so every source gets it);
#   - nlohmann-json is found through a build-local include folder holding a link to its headers
#     alone, so that no other system header reaches the WebAssembly compiler;
#   - the resource compiler runs on the build machine, so it is built by the build machine's
#     compiler, as a project of its own.
include_guard(GLOBAL)

set(KESTROVA_WASM_SSE2 ${PROJECT_SOURCE_DIR}/platform/raster/wasm/wasm_sse2.h)
add_compile_options(-msimd128 -msse2 -include ${KESTROVA_WASM_SSE2})

find_path(KESTROVA_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(kestrova_include_links ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${kestrova_include_links})
file(CREATE_LINK ${KESTROVA_NLOHMANN_INCLUDE}/nlohmann ${kestrova_include_links}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                              ${kestrova_include_links})

# Emscripten's JS optimiser, run at link time, needs Debian's node modules whatever node runs it
# and however the build is started (the preset's environment holds only for --preset builds).
find_path(KESTROVA_NODE_MODULES acorn PATHS /usr/share/nodejs NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(KESTROVA_NODE_MODULES)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK
               "${CMAKE_COMMAND} -E env NODE_PATH=${KESTROVA_NODE_MODULES}")
endif()

include(ExternalProject)
set(kestrova_rc_build ${PROJECT_BINARY_DIR}/host-tools/resource_compiler)
ExternalProject_Add(kestrova_rc_host
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/resource_compiler
  BINARY_DIR ${kestrova_rc_build}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${kestrova_rc_build}/kestrova-rc)
add_executable(Kestrova::rc IMPORTED)
set_target_properties(Kestrova::rc PROPERTIES IMPORTED_LOCATION ${kestrova_rc_build}/kestrova-rc)
set_property(GLOBAL PROPERTY KESTROVA_RC_DEPENDS kestrova_rc_host ${kestrova_rc_build}/kestrova-rc)
