# Run when the project is installed (cmake/Install.cmake): writes the manual pages into
# LOGTOOLS_MAN_OUTPUT_DIR with the paths of this installation in place of the Debian
# package's. CMAKE_INSTALL_PREFIX is here the prefix the installation uses.
if(IS_ABSOLUTE "${LOGTOOLS_DOCDIR}")
  set(docdir "${LOGTOOLS_DOCDIR}")
else()
  set(docdir "${CMAKE_INSTALL_PREFIX}/${LOGTOOLS_DOCDIR}")
endif()
foreach(page ${LOGTOOLS_MAN_PAGES})
  file(READ "${LOGTOOLS_MAN_SOURCE_DIR}/${page}" text)
  string(REPLACE "/etc/logtools" "${LOGTOOLS_SYSCONFDIR}/logtools" text "${text}")
  string(REPLACE "/usr/share/doc/logtools/" "${docdir}/" text "${text}")
  file(WRITE "${LOGTOOLS_MAN_OUTPUT_DIR}/${page}" "${text}")
endforeach()
