# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix-threads variant, for std::thread) and the libraries that
# scripts/setup-windows builds from Debian's sources into ORBITS_WINDOWS_PREFIX:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
#     -DORBITS_WINDOWS_PREFIX=$(scripts/setup-windows --prefix)
# Programs built here run under Wine, which CTest and the tests that start
# tools use through CMAKE_CROSSCOMPILING_EMULATOR (scripts/wine-run gives it
# the build tree's private prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT ORBITS_WINDOWS_PREFIX)
  set(ORBITS_WINDOWS_PREFIX $ENV{ORBITS_WINDOWS_PREFIX})
endif()
if(NOT ORBITS_WINDOWS_PREFIX)
  message(FATAL_ERROR "ORBITS_WINDOWS_PREFIX is unset: it names the libraries that scripts/setup-windows builds")
endif()
set(ORBITS_WINDOWS_PREFIX ${ORBITS_WINDOWS_PREFIX} CACHE PATH "The target's libraries (scripts/setup-windows)")
# The try_compile projects of CMake see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORBITS_WINDOWS_PREFIX)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)

# Libraries, headers and package files of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH ${ORBITS_WINDOWS_PREFIX} /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${ORBITS_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The C and C++ runtimes (libgcc, libstdc++, winpthreads) are linked in, so a
# program needs no DLL of the compiler's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
