# The Debian package, built by CPack: `cpack` in a build folder (scripts/package does it) gives
# kestrova_<version>_<arch>.deb with what cmake/install.cmake installs, under /usr.
set(KESTROVA_PACKAGE_MAINTAINER "The Kestrova authors <kestrova@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrova authors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kestrova_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTROVA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps, run on the programs; the font is read as a file at run
# time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated 3D scene in a desktop window, with a scripted runner")
# The long description: lines of at most 79 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrova shows an animated 3D scene: a five-sided wall, a lit cone and a cube
with coloured corners on a blue background, under a camera that circles it. It
runs in a window with a menu bar or full screen, and lets the user pick the 3D
device and the full-screen mode in a dialog, stop, restart and single-step the
animation.

The program runs on an emulated machine with a software rasterizer; its
display drivers, 3D devices and display modes come from a built-in description
or from a machine profile.

The package also holds kestrova-headless, which runs the same program without
a screen on a virtual clock, with user actions and faults from a script, and
writes the pictures of chosen frames and an event log. Example profiles and
scripts are included.")
include(CPack)
