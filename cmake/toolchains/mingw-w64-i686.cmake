# Cross-compiling for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686): the same
# sources where WINAPI, CALLBACK and the COM methods are __stdcall, so a wrong calling convention
# in a declaration or a callback does not link or does not compile.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESTROVA_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
