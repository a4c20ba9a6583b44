# Installation: both programs, their manual pages and an example key file.
#
# An installed program first looks for trusted-keys.txt beside its executable and
# otherwise reads the system-wide file below (on Windows, and in the WebAssembly module,
# only the file beside the program).
# Its path follows the install prefix: /etc/logtools/trusted-keys.txt for the prefix /usr
# (the Debian package), <prefix>/etc/logtools/trusted-keys.txt for any other prefix.
include(GNUInstallDirs)

set(LOGTOOLS_SYSTEM_KEYS_FILE "${CMAKE_INSTALL_FULL_SYSCONFDIR}/logtools/trusted-keys.txt")
if(NOT WIN32 AND NOT EMSCRIPTEN)
  target_compile_definitions(common PRIVATE LOGTOOLS_SYSTEM_KEYS="${LOGTOOLS_SYSTEM_KEYS_FILE}")
endif()

foreach(program logtrans logverif)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The manual pages name the files where the Debian package places them; a build for
# another prefix gets pages that name its own.
foreach(page logtrans.1 logverif.1)
  file(READ ${PROJECT_SOURCE_DIR}/man/${page} text)
  string(REPLACE "/etc/logtools" "${CMAKE_INSTALL_FULL_SYSCONFDIR}/logtools" text "${text}")
  string(REPLACE "/usr/share/doc/logtools/" "${CMAKE_INSTALL_FULL_DOCDIR}/" text "${text}")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/man/${page} CONTENT "${text}" @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/man/logtrans.1 ${PROJECT_SOURCE_DIR}/man/logverif.1)

# The sample key file is documentation, never the active setting: it trusts a test key
# whose private half is public.
if(EXISTS ${PROJECT_SOURCE_DIR}/examples/trusted-keys.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/trusted-keys.txt
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()
