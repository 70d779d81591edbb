# What `cmake --install` puts where, under the usual prefix layout (bin/, share/).
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
