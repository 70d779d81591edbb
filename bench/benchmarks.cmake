# Benchmarks (Google Benchmark). Each is one program in build/<dir>/bin.

# The rasterizer: screen-filling Gouraud triangles and a lit, perspective strip at 800 x 600.
add_executable(rasterizer_bench ${CMAKE_CURRENT_SOURCE_DIR}/rasterizer_bench.cpp)
target_link_libraries(rasterizer_bench PRIVATE kestrova_raster benchmark::benchmark)
target_include_directories(rasterizer_bench PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(rasterizer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Textured spans: a screen-filling textured quad at 800 x 600, in texels per second.
add_executable(texture_bench ${CMAKE_CURRENT_SOURCE_DIR}/texture_bench.cpp)
target_link_libraries(texture_bench PRIVATE kestrova_raster benchmark::benchmark)
target_include_directories(texture_bench PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(texture_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# A textured scene, ours on one thread beside Mesa's llvmpipe (EGL, desktop OpenGL) with every
# thread: the only program of the project that links Mesa, and only where it is installed.
find_package(OpenGL COMPONENTS OpenGL EGL)
if(OpenGL_OpenGL_FOUND AND OpenGL_EGL_FOUND)
  add_executable(textured_scene_bench ${CMAKE_CURRENT_SOURCE_DIR}/textured_scene_bench.cpp)
  target_link_libraries(textured_scene_bench PRIVATE kestrova_raster benchmark::benchmark
                                                     OpenGL::OpenGL OpenGL::EGL)
  target_include_directories(textured_scene_bench PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(textured_scene_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                        ${PROJECT_BINARY_DIR}/bin)
else()
  message(STATUS "textured_scene_bench is not built: no EGL and OpenGL (scripts/setup installs them)")
endif()
