# Makes the font table anew with TOOL into OUT and compares it with the committed TABLE.
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "make_font_table failed (${made})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${TABLE} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${TABLE} is not what the native build's FreeType renders now; "
                      "make it again: make_font_table ${TABLE}")
endif()
