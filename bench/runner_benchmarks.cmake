# The headless runner's own costs: peak memory with and without --log, fault rules for other calls
# (see runner_bench.cpp).
add_executable(runner_bench ${CMAKE_CURRENT_SOURCE_DIR}/runner_bench.cpp)
target_link_libraries(runner_bench PRIVATE kestrova_demo kestrova_appshell kestrova_d3dframe
                                           kestrova_headless_host kestrova_platform benchmark::benchmark)
target_include_directories(runner_bench PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(runner_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
