# Writes FILE.gz beside each of the site's files that a browser fetches (the program, the page,
# the examples), so that a server can send them compressed to browsers that accept gzip without
# compressing on each request. Only files newer than their .gz are compressed again.
#
#   cmake -DSITE=build/web/site -P precompress.cmake
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE files ${SITE}/*.html ${SITE}/*.js ${SITE}/*.css ${SITE}/*.wasm ${SITE}/*.json
     ${SITE}/*.svg)
foreach(file IN LISTS files)
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    # Written whole or not at all: a server never sends half a file.
    execute_process(COMMAND ${GZIP} -9 -n -c ${file} OUTPUT_FILE ${file}.gz.part
                    RESULT_VARIABLE failed)
    if(failed)
      file(REMOVE ${file}.gz.part)
      message(FATAL_ERROR "precompress: gzip could not compress ${file}")
    endif()
    file(RENAME ${file}.gz.part ${file}.gz)
  endif()
endforeach()
