# Cross-compiling the programs for 32-bit Windows (Win32, PE32 executables for i686)
# with Debian's mingw-w64 compilers (g++-mingw-w64-i686-win32):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
#         -DLOGTOOLS_TESTS=OFF -DLOGTOOLS_BENCH=OFF
# Linked statically like the 64-bit build (cmake/mingw-w64.cmake): no DLLs beside them.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
