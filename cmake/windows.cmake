# The Windows build: the program's folders alone (appbase, appshell, d3dframe, demo) and its
# resource script, compiled by MinGW-w64 against its own Windows headers and import libraries.
# Nothing of platform/ takes part: this is the same program on the real API.
#
#   kestrova.exe                 the program: a GUI executable, its C and C++ runtimes linked in
#   kestrova-fixed-clock.exe     (x86_64, with KESTROVA_WINDOWS_TESTS) the same program with a
#                                timeGetTime that always reads one moment, for the picture test
#   kestrova-header-probe.exe    (with KESTROVA_WINDOWS_TESTS) the header probe (tests/windows)
enable_language(RC)
option(KESTROVA_WINDOWS_TESTS "Build the programs the Wine tests run (with KESTROVA_NATIVE_BUILD)" ON)

add_compile_options(-Wall -Wextra)

# The program's headers as "<folder>/<name>.h", from a folder holding links to its own folders
# only, so that nothing else of the tree (platform/ above all) can be included.
set(program_folders appbase appshell d3dframe demo)
set(program_include ${CMAKE_BINARY_DIR}/program_include)
file(MAKE_DIRECTORY ${program_include})
set(program_sources)
foreach(folder IN LISTS program_folders)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${program_include}/${folder} SYMBOLIC)
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND program_sources ${folder_sources})
endforeach()

add_library(kestrova_program OBJECT ${program_sources})
target_include_directories(kestrova_program PUBLIC ${program_include})
set(windows_libraries ddraw dxguid gdi32 user32 winmm ole32)

# kestrova_windows_program(NAME EXTRA_SOURCES...): the program with its resources, linked
# statically (no MinGW runtime DLL needed beside it) as a GUI program.
function(kestrova_windows_program name)
  add_executable(${name} WIN32 $<TARGET_OBJECTS:kestrova_program>
                               ${CMAKE_SOURCE_DIR}/demo/kestrova.rc ${ARGN})
  # windres finds the id header from the source root and the icon beside the script.
  target_include_directories(${name} PRIVATE ${program_include} ${CMAKE_SOURCE_DIR}/demo)
  target_link_libraries(${name} PRIVATE ${windows_libraries})
  target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -mwindows)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

kestrova_windows_program(kestrova)
set_source_files_properties(${CMAKE_SOURCE_DIR}/demo/kestrova.rc PROPERTIES
                            OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/demo/kestrova.ico;${CMAKE_SOURCE_DIR}/appbase/resource_ids.h")

enable_testing()
if(KESTROVA_WINDOWS_TESTS)
  add_subdirectory(tests/windows)
endif()
