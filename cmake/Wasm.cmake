# The web module (emcmake cmake; web/build drives it): logtools.wasm with its loader
# logtools.js, one module for both runs. web/logtools.js makes one instance and calls it
# for every file: the library keeps nothing between calls. The functions it calls are
# plain C functions on the module's memory (web/module_exports.cpp).
add_executable(logtools_web ${PROJECT_SOURCE_DIR}/web/module_exports.cpp)
# With vector instructions the module has memcmp and memchr of its own (web/string_functions.cpp),
# an object of each program, so that they, not the C library's, are linked.
if(LOGTOOLS_WASM_SIMD)
  set(LOGTOOLS_WASM_STRING_FUNCTIONS ${PROJECT_SOURCE_DIR}/web/string_functions.cpp)
  # Built without the compiler's own knowledge of them: a loop of theirs is never made a call to them.
  set_source_files_properties(${LOGTOOLS_WASM_STRING_FUNCTIONS} PROPERTIES COMPILE_OPTIONS -fno-builtin)
  target_sources(logtools_web PRIVATE ${LOGTOOLS_WASM_STRING_FUNCTIONS})
  target_sources(web-run-timing PRIVATE ${LOGTOOLS_WASM_STRING_FUNCTIONS})
endif()
set_target_properties(logtools_web PROPERTIES OUTPUT_NAME logtools)
target_link_libraries(logtools_web PRIVATE logtools_web_run)
target_link_options(logtools_web PRIVATE
  -sMODULARIZE=1
  -sEXPORT_NAME=createLogtoolsModule
  -sENVIRONMENT=web,worker,node
  -sNODEJS_CATCH_EXIT=0
  -sNODEJS_CATCH_REJECTION=0
  -sEXPORTED_FUNCTIONS=_malloc,_free,_logtools_verify,_logtools_convert,_logtools_run_report,_logtools_free_run
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=4MB
  -sTOTAL_STACK=512KB)

# The fix lines' reading with WebAssembly's vector instructions held against the reading in
# words by the tests that hold the AVX2 reading on x86-64 (tests/igc/fix_line_test.cpp),
# run in Node by .ci/web-check: GoogleTest built for this target from Debian's sources
# (googletest). Built only when named (cmake --build ... --target fix_line_tests).
set(LOGTOOLS_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the module's tests")
if(EXISTS ${LOGTOOLS_GTEST_SOURCES}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${LOGTOOLS_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(fix_line_tests EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/igc/fix_line_test.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/random_fix.cpp)
  target_include_directories(fix_line_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(fix_line_tests PRIVATE logtools_igc gtest_main)
  # One file that Node runs as it is: the .wasm inside the .js.
  target_link_options(fix_line_tests PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1)
  if(LOGTOOLS_WASM_SIMD)
    add_executable(string_functions_tests EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/web/string_functions_test.cpp
                   ${LOGTOOLS_WASM_STRING_FUNCTIONS})
    target_link_libraries(string_functions_tests PRIVATE gtest_main)
    target_link_options(string_functions_tests PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1)
  endif()
endif()
