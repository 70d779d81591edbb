# What `cmake --install` puts where, under the usual prefix layout:
#   bin/kestrova, bin/kestrova-headless
#   share/kestrova/examples/               machine profiles and scripts
#   share/applications/kestrova.desktop, share/metainfo/org.kestrova.kestrova.metainfo.xml
#   share/icons/hicolor/<N>x<N>/apps/kestrova.png   N = 16, 32, 48, 128, 256
#   share/man/man1/kestrova.1.gz, kestrova-headless.1.gz; share/man/man5/kestrova-formats.5.gz
#   share/doc/kestrova/copyright, changelog.gz
# The programs read nothing from the source or build tree at run time: the examples are only
# data for the user, and the fonts come from the system's DejaVu packages.
# The programs are installed stripped (KESTROVA_INSTALL_STRIP), built with Debian's hardening flags
# (cmake/hardening.cmake): the same programs the Debian package holds.
# Installing takes the build as it is: it does not build every target first, tests included.
# Build before installing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)


# The icon: resource 101, the picture the window class loads, written at every size the desktop
# looks for by a small tool that links the demo's resource table.
add_executable(kestrova-make-icons ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp)
target_link_libraries(kestrova-make-icons PRIVATE kestrova_demo kestrova_platform kestrova_capture)
# A build tool, not the program: it reads the platform's capture and resource tables directly.
target_include_directories(kestrova-make-icons PRIVATE ${PROJECT_SOURCE_DIR})
set(KESTROVA_ICON_SIZES 16 32 48 128 256)
set(KESTROVA_ICON_DIR ${PROJECT_BINARY_DIR}/share/icons/hicolor)
set(icon_files)
foreach(size IN LISTS KESTROVA_ICON_SIZES)
  list(APPEND icon_files ${KESTROVA_ICON_DIR}/${size}x${size}/apps/kestrova.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
                   COMMAND kestrova-make-icons ${KESTROVA_ICON_DIR}
                   DEPENDS kestrova-make-icons
                   COMMENT "Writing the icon at every size" VERBATIM)

# Manual pages and the changelog, compressed as Debian wants them (gzip -9, no name or time
# stamp in the header, so the same page always gives the same bytes).
set(KESTROVA_MAN_DATE ${KESTROVA_RELEASE_DATE})
set(KESTROVA_MAN_DIR ${PROJECT_BINARY_DIR}/share/man)
set(KESTROVA_MAN_PAGES kestrova.1 kestrova-headless.1 kestrova-formats.5)
set(doc_files)
function(kestrova_gzip in out)
  add_custom_command(OUTPUT ${out} COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${in} ${out}
                     DEPENDS ${in} VERBATIM)
endfunction()
foreach(page IN LISTS KESTROVA_MAN_PAGES)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.in ${KESTROVA_MAN_DIR}/${page} @ONLY)
  kestrova_gzip(${KESTROVA_MAN_DIR}/${page} ${KESTROVA_MAN_DIR}/${page}.gz)
  list(APPEND doc_files ${KESTROVA_MAN_DIR}/${page}.gz)
endforeach()
set(KESTROVA_DOC_DIR ${PROJECT_BINARY_DIR}/share/doc/kestrova)
file(MAKE_DIRECTORY ${KESTROVA_DOC_DIR})
kestrova_gzip(${PROJECT_SOURCE_DIR}/debian/changelog ${KESTROVA_DOC_DIR}/changelog.gz)
list(APPEND doc_files ${KESTROVA_DOC_DIR}/changelog.gz)

# The AppStream description of the desktop program, with this release's version and date.
set(KESTROVA_METAINFO ${PROJECT_BINARY_DIR}/share/metainfo/org.kestrova.kestrova.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/org.kestrova.kestrova.metainfo.xml ${KESTROVA_METAINFO}
               @ONLY)

add_custom_target(kestrova_data ALL DEPENDS ${icon_files} ${doc_files})

# The install rules. The programs go in stripped unless the packaging strips them itself (the
# Debian build keeps the symbols for its debug packages); `cmake --install --strip` agrees.
option(KESTROVA_INSTALL_STRIP "Strip the programs when installing them" ON)
if(KESTROVA_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
set(programs kestrova-headless)
if(TARGET kestrova)
  list(PREPEND programs kestrova)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB example_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.json)
install(FILES ${example_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrova/examples)
install(FILES ${PROJECT_SOURCE_DIR}/data/kestrova.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KESTROVA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS KESTROVA_ICON_SIZES)
  install(FILES ${KESTROVA_ICON_DIR}/${size}x${size}/apps/kestrova.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
foreach(page IN LISTS KESTROVA_MAN_PAGES)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  install(FILES ${KESTROVA_MAN_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${KESTROVA_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
