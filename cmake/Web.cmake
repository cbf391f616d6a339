# The WebAssembly build (Emscripten): the libraries come from scripts/setup-web,
# built from Debian's source packages into ORBITS_WEB_SYSROOT, and GoogleTest
# from Debian's source of it. ORBITS_SIMD128 builds the SIMD128 kernels with
# -msimd128; a build without them runs in engines that lack SIMD128.
set(ORBITS_WEB_SYSROOT "$ENV{ORBITS_WEB_SYSROOT}" CACHE PATH "The libraries built by scripts/setup-web")
if(NOT EXISTS "${ORBITS_WEB_SYSROOT}/.complete")
  message(FATAL_ERROR "No libraries for WebAssembly at '${ORBITS_WEB_SYSROOT}': run scripts/setup-web")
endif()
option(ORBITS_SIMD128 "Build the WebAssembly SIMD128 kernels" ON)

set(ENV{PKG_CONFIG_LIBDIR} "${ORBITS_WEB_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(PREPEND CMAKE_FIND_ROOT_PATH "${ORBITS_WEB_SYSROOT}")
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
# Else xmp.h includes emscripten.h inside its extern "C" block, which C++
# cannot compile; the symbols' visibility is the same either way.
set_property(TARGET PkgConfig::XMP APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS XMP_SYM_VISIBILITY)
set(JPEG_INCLUDE_DIR "${ORBITS_WEB_SYSROOT}/include")
set(JPEG_LIBRARY "${ORBITS_WEB_SYSROOT}/lib/libjpeg.a")
set(ZLIB_INCLUDE_DIR "${ORBITS_WEB_SYSROOT}/include")
set(ZLIB_LIBRARY "${ORBITS_WEB_SYSROOT}/lib/libz.a")
set(PNG_PNG_INCLUDE_DIR "${ORBITS_WEB_SYSROOT}/include")
set(PNG_LIBRARY "${ORBITS_WEB_SYSROOT}/lib/libpng16.a")
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)

# C++ exceptions are part of the program's error handling.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# SDL's audio calls two helpers of Emscripten's JavaScript library, named in
# a file since the shell would take their names' dollar signs.
add_link_options(-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/sdl_library_funcs.json)

# GoogleTest from Debian's source (package googletest), without threads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its lists name the targets GTest::gtest, GTest::gtest_main and GTest::gmock.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Test programs run under Node: the host's files are the program's files, the
# environment is Node's (for ORBITS_KERNELS), and Node's fetch is put aside so
# that the WebAssembly file is read from disk.
set(ORBITS_NODE_PRE_JS ${PROJECT_SOURCE_DIR}/web/node_pre.js)
set(CMAKE_CROSSCOMPILING_EMULATOR node)
