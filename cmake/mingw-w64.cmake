# Cross-compiling the programs for 64-bit Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-x86-64-win32):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DLOGTOOLS_TESTS=OFF -DLOGTOOLS_BENCH=OFF
# The executables are linked statically, so they need no DLLs beside them. The 32-bit
# build: cmake/mingw-w64-i686.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
