# Whole-frame benchmarks: the demo on the headless host against the fill-and-copy floor, at four
# sizes in 16 and 32 bits, start-up time and peak memory (see frame_bench.cpp).
add_executable(frame_bench ${CMAKE_CURRENT_SOURCE_DIR}/frame_bench.cpp)
target_link_libraries(frame_bench PRIVATE kestrova_demo kestrova_appshell kestrova_d3dframe
                                          kestrova_headless_host kestrova_platform benchmark::benchmark)
target_include_directories(frame_bench PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(frame_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
