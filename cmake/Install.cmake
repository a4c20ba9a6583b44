# Installation: both programs, tools/key-line as logtools-key-line, the manual pages and an
# example key file.
#
# An installed program first looks for trusted-keys.txt beside its executable and
# otherwise reads the system-wide file below (on Windows, and in the WebAssembly module,
# only the file beside the program).
# Its path follows the install prefix: /etc/logtools/trusted-keys.txt for the prefix /usr
# (the Debian package), <prefix>/etc/logtools/trusted-keys.txt for any other prefix.
include(GNUInstallDirs)

set(LOGTOOLS_SYSTEM_KEYS_FILE "${CMAKE_INSTALL_FULL_SYSCONFDIR}/logtools/trusted-keys.txt")
if(NOT WIN32 AND NOT EMSCRIPTEN)
  target_compile_definitions(logtools_shell PRIVATE LOGTOOLS_SYSTEM_KEYS="${LOGTOOLS_SYSTEM_KEYS_FILE}")
endif()

foreach(program logtrans logverif)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# tools/key-line, which the manual pages tell users to run to trust a key, as
# logtools-key-line (a shell script around the openssl command, so not on Windows).
if(NOT WIN32)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/key-line DESTINATION ${CMAKE_INSTALL_BINDIR}
          RENAME logtools-key-line)
endif()

# The manual pages name the files where this installation places them: the system-wide
# key file as it is built into the programs, and the example key file under the prefix
# that the installation uses (also one given to `cmake --install --prefix`), so they are
# written when they are installed.
set(LOGTOOLS_MAN_PAGES logtrans.1 logverif.1 logtools-key-line.1)
install(CODE "
  set(LOGTOOLS_MAN_PAGES [[${LOGTOOLS_MAN_PAGES}]])
  set(LOGTOOLS_MAN_SOURCE_DIR [[${PROJECT_SOURCE_DIR}/man]])
  set(LOGTOOLS_MAN_OUTPUT_DIR [[${PROJECT_BINARY_DIR}/man]])
  set(LOGTOOLS_SYSCONFDIR [[${CMAKE_INSTALL_FULL_SYSCONFDIR}]])
  set(LOGTOOLS_DOCDIR [[${CMAKE_INSTALL_DOCDIR}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/ManPages.cmake]])")
foreach(page ${LOGTOOLS_MAN_PAGES})
  install(FILES ${PROJECT_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The sample key file is documentation, never the active setting: it trusts a test key
# whose private half is public.
if(EXISTS ${PROJECT_SOURCE_DIR}/examples/trusted-keys.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/trusted-keys.txt
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()
