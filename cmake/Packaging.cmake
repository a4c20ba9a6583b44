# Debian package of both programs: cpack -G DEB in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr (the package then reads /etc/logtools/trusted-keys.txt).
set(LOGTOOLS_PACKAGE_CONTACT "logtools maintainers <maintainers@logtools.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME logtools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LOGTOOLS_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert and check signed glider flight logs (DSF to IGC)")
set(CPACK_PACKAGE_DESCRIPTION
  "logtrans checks the signatures of a flight recorder's flight container (DSF format)\n"
  "and of the task declaration beside it and writes the flight as an IGC file.\n"
  "logverif checks such an IGC file and tells whether the flight data or the task\n"
  "were changed. Both accept only keys listed in a trusted-keys file.\n"
  "logtools-key-line turns a recorder maker's RSA public key into a line of that file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies (libc, the C++ run-time) are read off the programs and added to
# these: logtools-key-line runs the openssl command.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "openssl")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# With the C library built, one package per install component, as Debian splits a library:
# logtools (the programs; linked statically, they need neither of the others),
# liblogtools1 (the shared library alone, named after its SONAME, so that a later
# liblogtools2 installs beside it) and liblogtools-dev (header, static library, the link
# liblogtools.so, pkg-config and CMake files), which needs the liblogtools1 of its version.
if(TARGET logtools)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL programs lib dev)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME logtools)
  set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_LIB_PACKAGE_NAME liblogtools1)
  set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIB_PACKAGE_DEPENDS "")
  set(CPACK_COMPONENT_LIB_DESCRIPTION
    "liblogtools converts flight containers to IGC files and verifies IGC files as\n"
    "logtrans and logverif do, as calls of a C API on bytes in memory.\n"
    "This package holds the shared library.")
  string(JOIN "" CPACK_COMPONENT_LIB_DESCRIPTION ${CPACK_COMPONENT_LIB_DESCRIPTION})
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME liblogtools-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "")
  set(CPACK_COMPONENT_DEV_DEPENDS lib)
  set(CPACK_COMPONENT_DEV_DESCRIPTION
    "liblogtools converts flight containers to IGC files and verifies IGC files as\n"
    "logtrans and logverif do, as calls of a C API on bytes in memory.\n"
    "This package holds the header logtools/logtools.h, the static library and the\n"
    "files pkg-config and CMake's find_package(logtools) read.")
  string(JOIN "" CPACK_COMPONENT_DEV_DESCRIPTION ${CPACK_COMPONENT_DEV_DESCRIPTION})
endif()

include(CPack)
