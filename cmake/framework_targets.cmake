# What a program built on the framework links, by the names it has wherever it comes from (this
# build, this checkout added with add_subdirectory or FetchContent, or the installed package):
#
#   Kestrova::framework  the application shell, the display framework and their base (AppShell,
#                        DisplayFramework, the device table, the result codes, the resource ids),
#                        with the platform's public headers; C++20
#   Kestrova::headless   the headless host and runner, kestrovaHeadlessMain, with the whole platform
#   Kestrova::sdl        the interactive host in a real window (SDL2, Dear ImGui, X11),
#                        kestrovaSdlMain, with the whole platform
#   Kestrova::rc         the resource compiler that kestrova_add_resources runs
#
# The libraries underneath keep their link order and their dependencies as usage requirements;
# each is Kestrova::<name> without its kestrova_ prefix.
add_library(kestrova_framework INTERFACE)
target_link_libraries(kestrova_framework INTERFACE kestrova_appshell kestrova_d3dframe kestrova_appbase
                                                   kestrova_platform_headers)
# The resource tables' designated initialisers, among others, need it.
target_compile_features(kestrova_framework INTERFACE cxx_std_20)

add_library(kestrova_headless INTERFACE)
target_link_libraries(kestrova_headless INTERFACE kestrova_headless_host kestrova_platform)

set(kestrova_framework_libraries
    kestrova_platform_headers kestrova_version kestrova_machine kestrova_gdi kestrova_win32
    kestrova_ddraw kestrova_raster kestrova_d3d kestrova_script
    kestrova_runner_options kestrova_host_common kestrova_platform kestrova_capture
    kestrova_headless_host kestrova_headless kestrova_appbase kestrova_d3dframe kestrova_appshell
    kestrova_framework)
# The interactive host's libraries are a set of their own: an installed package gives them only
# where SDL2, Dear ImGui and X11 are there too.
set(kestrova_sdl_libraries)
if(TARGET kestrova_sdl_host)
  add_library(kestrova_sdl INTERFACE)
  target_link_libraries(kestrova_sdl INTERFACE kestrova_sdl_host kestrova_platform)
  set(kestrova_sdl_libraries kestrova_imgui_sdl kestrova_sdl_parts kestrova_sdl_host kestrova_sdl)
endif()

# A library built with the sanitizers needs their run-time in whatever program links it.
if(KESTROVA_SANITIZE)
  target_link_options(kestrova_machine INTERFACE -fsanitize=address,undefined)
endif()

foreach(library IN LISTS kestrova_framework_libraries kestrova_sdl_libraries)
  string(REGEX REPLACE "^kestrova_" "" name ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${name})
  add_library(Kestrova::${name} ALIAS ${library})
endforeach()
