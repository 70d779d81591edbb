# kestrova_add_resources(TARGET SCRIPT): a program's resource script (.rc: its icon, menus,
# accelerators and dialogs) compiled by the resource compiler, Kestrova::rc, into a table of the
# window system's resources, added to TARGET's own sources. The table registers itself when the
# program starts, so it must be linked into the executable: give an executable, or an object
# library whose objects the executable takes.
#
# The script reaches the framework's headers as the program does ("appbase/resource_ids.h"); its
# icons and other includes are found beside it first. The compiler's depfile names every file it
# read, so an edit of an included header or of the icon compiles the table again.
#
# The same file serves the build of this project, a program that adds this project with
# add_subdirectory, and the installed package (lib/cmake/Kestrova/), whose configuration says
# where the installed headers are.
include_guard(GLOBAL)

# kestrova_resources_include_dirs(DIR...): where the scripts' includes of the framework's headers
# are found (once, by the project or the package's configuration).
function(kestrova_resources_include_dirs)
  set_property(GLOBAL PROPERTY KESTROVA_RESOURCE_INCLUDE_DIRS ${ARGN})
endfunction()

function(kestrova_add_resources target script)
  if(ARGC GREATER 2)
    message(FATAL_ERROR "kestrova_add_resources(${target} ${script} ${ARGN}): expected a target "
                        "and one resource script")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "kestrova_add_resources: there is no target named ${target}")
  endif()
  # A static library passes on only the objects something refers to, and nothing refers to the
  # table: it would never reach the program.
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR "kestrova_add_resources(${target}): ${target} is a ${type}; the resource "
                        "table registers itself when the program starts and must be linked into "
                        "it: give the executable, or an object library the executable takes")
  endif()
  if(NOT TARGET Kestrova::rc)
    message(FATAL_ERROR "kestrova_add_resources: the resource compiler Kestrova::rc is missing "
                        "(find_package(Kestrova) or add_subdirectory of Kestrova first)")
  endif()
  get_filename_component(script ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS ${script})
    message(FATAL_ERROR "kestrova_add_resources(${target}): the resource script ${script} does not exist")
  endif()
  get_filename_component(stem ${script} NAME_WE)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/kestrova_resources/${target})
  set(out ${out_dir}/${stem}_rc.cpp)
  file(MAKE_DIRECTORY ${out_dir})
  get_property(dirs GLOBAL PROPERTY KESTROVA_RESOURCE_INCLUDE_DIRS)
  # A compiler built apart from the targets (the browser build's) names what makes it.
  get_property(compiler_depends GLOBAL PROPERTY KESTROVA_RC_DEPENDS)
  set(include_options)
  foreach(dir IN LISTS dirs)
    list(APPEND include_options -I ${dir})
  endforeach()
  add_custom_command(OUTPUT ${out}
                     COMMAND Kestrova::rc ${include_options} --depfile ${out}.d ${script} ${out}
                     DEPENDS ${script} ${compiler_depends}
                     DEPFILE ${out}.d
                     COMMENT "Compiling the resource script ${stem}.rc"
                     VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
