# The web module (emcmake cmake; web/build drives it): logtools.wasm with its loader
# logtools.js, one module for both runs. web/logtools.js makes one instance and calls it
# for every file: the library keeps nothing between calls. The functions it calls are
# plain C functions on the module's memory (web/module_exports.cpp).
add_executable(logtools_web ${PROJECT_SOURCE_DIR}/web/module_exports.cpp)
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
