# Debian package of both programs: cpack -G DEB in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr (the package then reads /etc/logtools/trusted-keys.txt).
set(LOGTOOLS_PACKAGE_CONTACT "logtools maintainers <maintainers@logtools.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME logtools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LOGTOOLS_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert and check signed glider flight logs (DSF to IGC)")
set(CPACK_PACKAGE_DESCRIPTION
  "logtrans checks the signatures of a flight recorder's flight container (DSF\n"
  "format) and of the task declaration beside it and writes the flight as an IGC\n"
  "file. logverif checks such an IGC file and tells whether the flight data or the\n"
  "task were changed. Both accept only keys listed in a trusted-keys file.\n"
  "logtools-key-line turns a recorder maker's RSA public key into a line of that\n"
  "file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first package of each version of the project (1.9-1).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies are read off the programs (none when they are linked fully
# statically, libc6 when the C library is shared) and added to these: logtools-key-line
# runs the openssl command.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "openssl")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The changelog, the compressed manual pages, the programs stripped of the compiler's notes,
# the lintian overrides and the file times from SOURCE_DATE_EPOCH: cmake/DebianStaging.cmake
# makes them of the staged files.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake)
set(CPACK_LOGTOOLS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_LOGTOOLS_STRIP ${CMAKE_STRIP})
set(CPACK_LOGTOOLS_STATIC_PROGRAMS OFF)
if(LOGTOOLS_STATIC_LINK AND LOGTOOLS_LINKS_STATIC)
  set(CPACK_LOGTOOLS_STATIC_PROGRAMS ON)
endif()

# The license in Debian's machine-readable form (the package's copyright file, also
# installed by cmake --install): LICENSE's copyright line and its terms.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${license}")
set(copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n" "" terms "${license}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms " ${terms}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: logtools\n"
  "Comment: logtrans and logverif are linked statically: they hold parts of the GNU C\n"
  " library and of the GCC runtime libraries, under the terms given in\n"
  " /usr/share/doc/libc6/copyright and /usr/share/doc/libstdc++6/copyright.\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_holder}\n"
  "License: Expat\n"
  "Comment: Expat is Debian's name of the license commonly called MIT (LICENSE).\n"
  "\n"
  "License: Expat\n"
  "${terms}\n")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_LOGTOOLS_COPYRIGHT ${PROJECT_BINARY_DIR}/copyright)  # for the packages of the library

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
  file(WRITE ${PROJECT_BINARY_DIR}/liblogtools1/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/liblogtools1/triggers)
  set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_STRICT_PERMISSION ON)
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
