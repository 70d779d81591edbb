# What both MinGW-w64 toolchain files share; KESTROVA_MINGW_TRIPLET names the target. The win32
# thread model's compilers (the -win32 alternatives) need no winpthread DLL beside the program.
foreach(suffix -win32 "")
  find_program(KESTROVA_MINGW_CXX ${KESTROVA_MINGW_TRIPLET}-g++${suffix})
  find_program(KESTROVA_MINGW_CC ${KESTROVA_MINGW_TRIPLET}-gcc${suffix})
endforeach()
set(CMAKE_C_COMPILER ${KESTROVA_MINGW_CC})
set(CMAKE_CXX_COMPILER ${KESTROVA_MINGW_CXX})
set(CMAKE_RC_COMPILER ${KESTROVA_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTROVA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
