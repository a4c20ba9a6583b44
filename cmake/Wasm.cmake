# logverif as a WebAssembly module (emcmake cmake; web/build drives it). The module is
# the whole program: main.cpp with the verifier and the layers below it, unchanged. web/verify.js
# makes a fresh instance for every file, so no state of one run reaches the next; it puts
# the IGC file and trusted-keys.txt into the instance's in-memory file system, runs main
# and collects both console streams byte for byte.
target_sources(logverif PRIVATE ${PROJECT_SOURCE_DIR}/web/name_explanation.cpp)
target_link_options(logverif PRIVATE
  -sMODULARIZE=1
  -sEXPORT_NAME=createLogverifModule
  -sENVIRONMENT=web,worker,node
  # main runs when verify.js calls it, and exit() ends the run, not the host.
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=1
  -sNODEJS_CATCH_EXIT=0
  -sNODEJS_CATCH_REJECTION=0
  -sEXPORTED_FUNCTIONS=_main,_logverifNameExplanation
  -sEXPORTED_RUNTIME_METHODS=callMain,ccall,FS
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=2MB
  -sTOTAL_STACK=512KB)
