# The hardening Debian 12 builds its packages with (dpkg-buildflags with hardening=+all), on every
# native build, so that the programs `cmake --install` puts in place are built as the packaged
# ones are (Debian's gcc makes position-independent executables by default).
# The Debian package build turns this off and takes the same flags from dpkg-buildflags instead.
# Under the sanitizers it stays off (their runtimes replace the checked string functions), and it
# is for Linux builds only (a cross-compiled Windows program links another way).
include_guard(GLOBAL)
if(KESTROVA_SANITIZE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(hardening_default OFF)
else()
  set(hardening_default ON)
endif()
option(KESTROVA_HARDENING "Build with Debian's hardening flags" ${hardening_default})
if(KESTROVA_HARDENING)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # The checked string functions need the optimiser; a Debug build would only warn about it.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
