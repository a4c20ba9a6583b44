# Run by cpack (CPACK_PRE_BUILD_SCRIPTS, cmake/Packaging.cmake) on the files staged for the
# Debian package, before they are packed: what Debian's tools expect of a package beyond the
# installed files, and the same package byte for byte from every build of one commit.
#
# - SOURCE_DATE_EPOCH, unless the caller set it: the time of the commit the source tree is
#   checked out at, or, in a tree without git (as a source archive unpacks it), the time of
#   its CMakeLists.txt. cpack gives every file of the package this time, and the
#   changelog's entry has it as its date.
# - The manual pages and the changelog compressed with gzip -9n (no name and no time in
#   the header).
# - The programs and the shared library without the compiler's notes (.comment, .note),
#   the static library also without its debug information, as Debian's own packages strip
#   them.
# - The copyright file in the packages of the library too.
# - The lintian overrides of each package.
# - Every folder and written file readable by all, whatever the umask of the build.
#
# With the C library there is one package per install component (cmake/Packaging.cmake),
# each staged in a folder of its own; each gets all of the above.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

function(logtools_source_date_epoch out)
  set(source_dir "${CPACK_LOGTOOLS_SOURCE_DIR}")
  execute_process(COMMAND git -C "${source_dir}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND top STREQUAL source_dir)
    execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  endif()
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP "${source_dir}/CMakeLists.txt" epoch "%s" UTC)
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()

# gzip -9n FILE, which it replaces by FILE.gz.
function(logtools_gzip file)
  find_program(LOGTOOLS_GZIP gzip REQUIRED)
  execute_process(COMMAND "${LOGTOOLS_GZIP}" -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

# strip OPTIONS... FILE, in place.
function(logtools_strip file)
  execute_process(COMMAND "${CPACK_LOGTOOLS_STRIP}" ${ARGN} "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_LOGTOOLS_STRIP} ${file} failed: ${status}")
  endif()
endfunction()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  logtools_source_date_epoch(epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
message(STATUS "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")

# logtools_stage_package(STAGED PACKAGE COMPONENT): the staged files under the prefix of one
# package, of the install component (empty for the one package without components).
function(logtools_stage_package staged package component)
  set(docdir "${staged}/share/doc/${package}")
  set(written_files "")

  # The programs and the shared library without the compiler's notes, the static library
  # also without its debug information, as Debian's own packages strip them.
  file(GLOB binaries "${staged}/bin/*" "${staged}/lib/*.so.*" "${staged}/lib/*/*.so.*")
  foreach(binary ${binaries})
    if(IS_SYMLINK "${binary}")
      continue()
    endif()
    file(READ "${binary}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      logtools_strip("${binary}" --remove-section=.comment --remove-section=.note)
    endif()
  endforeach()
  file(GLOB archives "${staged}/lib/*.a" "${staged}/lib/*/*.a")
  foreach(archive ${archives})
    logtools_strip("${archive}" --strip-debug --remove-section=.comment --remove-section=.note
                   --enable-deterministic-archives)
  endforeach()

  file(GLOB pages "${staged}/share/man/man*/*.[1-9]")
  foreach(page ${pages})
    logtools_gzip("${page}")
  endforeach()

  # Each package has the project's copyright file (the programs' installs it).
  if(NOT EXISTS "${docdir}/copyright")
    file(COPY "${CPACK_LOGTOOLS_COPYRIGHT}" DESTINATION "${docdir}")
    list(APPEND written_files "${docdir}/copyright")
  endif()

  # The changelog of a package built from the project's own tree: one entry for its version.
  # string(TIMESTAMP) reads SOURCE_DATE_EPOCH.
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  file(WRITE "${docdir}/changelog.Debian"
    "${package} (${version}) unstable; urgency=medium\n\n"
    "  * ${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION}, packaged with CPack from the project's source\n"
    "    tree; the project's history tells what changed.\n\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
  logtools_gzip("${docdir}/changelog.Debian")
  list(APPEND written_files "${docdir}/changelog.Debian.gz")

  # What lintian would report that is so on purpose, each with its reason.
  set(overrides
    "# The package is built from the project's own tree and not uploaded to Debian, so its first\n"
    "# changelog entry has no request-for-packaging bug to close.\n"
    "${package}: initial-upload-closes-no-bugs [usr/share/doc/${package}/changelog.Debian.gz:1]\n")
  if(CPACK_LOGTOOLS_STATIC_PROGRAMS AND EXISTS "${staged}/bin/logtrans")
    list(APPEND overrides
      "# logtrans and logverif are linked fully statically on purpose: a run lasts a few\n"
      "# milliseconds, and loading and relocating the shared C library cost much of it and about\n"
      "# a megabyte of resident memory (docs/performance.md, \"The static link\").\n"
      "${package}: statically-linked-binary [usr/bin/logtrans]\n"
      "${package}: statically-linked-binary [usr/bin/logverif]\n")
  endif()
  if(component STREQUAL "lib")
    list(APPEND overrides
      "# CPack writes a postinst and a postrm that run ldconfig for a package with a shared\n"
      "# library; the package also activates the ldconfig trigger, as Debian's libraries do.\n"
      "${package}: maintscript-calls-ldconfig [postinst]\n"
      "${package}: maintscript-calls-ldconfig [postrm]\n")
  endif()
  string(JOIN "" overrides ${overrides})
  file(WRITE "${staged}/share/lintian/overrides/${package}" "${overrides}")
  list(APPEND written_files "${staged}/share/lintian/overrides/${package}")

  file(CHMOD ${written_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# One package, or one per install component (cmake/Packaging.cmake names them).
if(CPACK_DEB_COMPONENT_INSTALL)
  foreach(component ${CPACK_COMPONENTS_ALL})
    string(TOUPPER "${component}" upper)
    logtools_stage_package("${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}"
                           "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}" "${component}")
  endforeach()
else()
  logtools_stage_package("${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}"
                         "${CPACK_PACKAGE_NAME}" "")
endif()

file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry ${entries})
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
