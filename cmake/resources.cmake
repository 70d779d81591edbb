# kestrova_resource_table(TARGET SCRIPT COMPILER DEPENDS...): the resource script SCRIPT compiled
# by COMPILER (kestrova-rc) into a C++ table registered at start-up, added to TARGET's sources.
# The script finds its id header from the source root ("appbase/resource_ids.h"); the compiler's
# depfile names every file it read, so an edit of the header or the icon recompiles it.
function(kestrova_resource_table target script compiler)
  get_filename_component(stem ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${stem}_rc.cpp)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${compiler} -I ${CMAKE_SOURCE_DIR} --depfile ${out}.d ${script} ${out}
                     DEPENDS ${script} ${ARGN}
                     DEPFILE ${out}.d
                     COMMENT "Compiling the resource script ${stem}.rc"
                     VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
