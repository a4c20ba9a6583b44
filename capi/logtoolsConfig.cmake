# find_package(logtools CONFIG) gives two imported targets for the C API of
# <logtools/logtools.h>:
#   logtools::logtools         the shared library liblogtools.so.1
#   logtools::logtools_static  the static library liblogtools.a; it holds C++ code, so a
#                              program that links it needs the C++ run-time: CMake adds it
#                              when the project enables CXX (project(... C CXX)).
include("${CMAKE_CURRENT_LIST_DIR}/logtoolsTargets.cmake")
