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
set(program_include ${PROJECT_BINARY_DIR}/program_include)
file(MAKE_DIRECTORY ${program_include})
set(framework_sources)
foreach(folder IN LISTS program_folders)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${program_include}/${folder} SYMBOLIC)
  file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(folder STREQUAL "demo")
    set(demo_sources ${folder_sources})
  else()
    list(APPEND framework_sources ${folder_sources})
  endif()
endforeach()

# The framework alone, for the demo and for the sample built on it.
add_library(kestrova_framework_objects OBJECT ${framework_sources})
target_include_directories(kestrova_framework_objects PUBLIC ${program_include})
add_library(kestrova_program OBJECT ${demo_sources})
target_include_directories(kestrova_program PUBLIC ${program_include})
set(windows_libraries ddraw dxguid gdi32 user32 winmm ole32)

# kestrova_windows_program(NAME EXTRA_SOURCES...): the program with its resources, linked
# statically (no MinGW runtime DLL needed beside it) as a GUI program.
function(kestrova_windows_program name)
  add_executable(${name} WIN32 $<TARGET_OBJECTS:kestrova_framework_objects>
                               $<TARGET_OBJECTS:kestrova_program> ${PROJECT_SOURCE_DIR}/demo/kestrova.rc
                               ${ARGN})
  # windres finds the id header from the source root and the icon beside the script.
  target_include_directories(${name} PRIVATE ${program_include} ${PROJECT_SOURCE_DIR}/demo)
  target_link_libraries(${name} PRIVATE ${windows_libraries})
  target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -mwindows -s)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

kestrova_windows_program(kestrova)
set_source_files_properties(${PROJECT_SOURCE_DIR}/demo/kestrova.rc PROPERTIES
                            OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/demo/kestrova.ico;${PROJECT_SOURCE_DIR}/appbase/resource_ids.h")

# The sample program on the real API: its own sources and resource script on the framework, its
# WinMain the entry (its main_*.cpp files are for the platform's hosts).
set(sample ${PROJECT_SOURCE_DIR}/samples/pyramid)
add_executable(pyramid WIN32 $<TARGET_OBJECTS:kestrova_framework_objects> ${sample}/pyramid_app.cpp
                             ${sample}/win_main.cpp ${sample}/pyramid.rc)
target_include_directories(pyramid PRIVATE ${program_include} ${sample})
target_link_libraries(pyramid PRIVATE ${windows_libraries})
target_link_options(pyramid PRIVATE -static -static-libgcc -static-libstdc++ -mwindows -s)
set_target_properties(pyramid PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set_source_files_properties(${sample}/pyramid.rc PROPERTIES OBJECT_DEPENDS
                            "${sample}/pyramid.ico;${sample}/pyramid_ids.h")

# The package: kestrova-<version>-windows-<arch>.zip with the program, the README, the licence and
# the licences of the runtimes linked into it (GCC's libgcc and libstdc++, MinGW-w64's CRT
# start-up code), taken from the Debian packages that provide them.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(package_arch x64)
  set(mingw_dev_doc /usr/share/doc/mingw-w64-x86-64-dev/copyright)
else()
  set(package_arch x86)
  set(mingw_dev_doc /usr/share/doc/mingw-w64-i686-dev/copyright)
endif()
set(package_name kestrova-${PROJECT_VERSION}-windows-${package_arch})
set(package_stage ${PROJECT_BINARY_DIR}/package/${package_name})
set(package_zip ${PROJECT_BINARY_DIR}/package/${package_name}.zip)
add_custom_command(OUTPUT ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_stage} ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_stage}/licences
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kestrova> ${package_stage}/kestrova.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${package_stage}/README.md
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${package_stage}/LICENSE
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-base/copyright
          ${package_stage}/licences/gcc-runtime-libraries.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${mingw_dev_doc} ${package_stage}/licences/mingw-w64-runtime.txt
  # Written beside its final name, then moved: a failed step leaves no half zip.
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/package
          ${CMAKE_COMMAND} -E tar cf ${package_zip}.part --format=zip ${package_name}
  COMMAND ${CMAKE_COMMAND} -E rename ${package_zip}.part ${package_zip}
  DEPENDS kestrova ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Writing ${package_name}.zip"
  VERBATIM)
add_custom_target(kestrova-zip DEPENDS ${package_zip})

enable_testing()
if(KESTROVA_WINDOWS_TESTS)
  add_subdirectory(tests/windows)
endif()
