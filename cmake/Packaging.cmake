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

include(CPack)
