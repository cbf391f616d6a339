# orbits_embed(TARGET name FILES f1 f2 ...)
# Turns each file into a byte array in a generated source that is compiled into
# the object library `name`. The symbol of "background.jpg" is
# orbits_asset_background_jpg with its size in orbits_asset_background_jpg_size;
# an index (OrbitsAssetIndex) lists every embedded file by its file name.
function(orbits_embed)
  cmake_parse_arguments(E "" "TARGET" "FILES" ${ARGN})
  set(sources)
  set(index_decls "")
  set(index_rows "")
  foreach(file ${E_FILES})
    get_filename_component(fname ${file} NAME)
    string(MAKE_C_IDENTIFIER "orbits_asset_${fname}" sym)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embed/${sym}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYM=${sym} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      VERBATIM)
    list(APPEND sources ${out})
    string(APPEND index_decls "extern const unsigned char ${sym}[];\nextern const unsigned long ${sym}_size;\n")
    string(APPEND index_rows "    {\"${fname}\", ${sym}, ${sym}_size},\n")
  endforeach()
  set(index ${CMAKE_CURRENT_BINARY_DIR}/embed/${E_TARGET}_index.cpp)
  file(WRITE ${index}.in
"#include \"platform/embedded.h\"\n${index_decls}\nnamespace platform {\nconst EmbeddedFile* EmbeddedFiles(std::size_t& count)\n{\n  static const EmbeddedFile files[] = {\n${index_rows}  };\n  count = sizeof files / sizeof files[0];\n  return files;\n}\n}\n")
  configure_file(${index}.in ${index} COPYONLY)
  # An object library: its index must win over the platform's empty default.
  add_library(${E_TARGET} OBJECT ${sources} ${index})
  target_link_libraries(${E_TARGET} PUBLIC platform)
endfunction()

# The target's architecture, as the instruction sets below name it, from what
# the compiler targets (a cross toolchain need not set CMAKE_SYSTEM_PROCESSOR,
# and Emscripten's says x86).
include(CheckSymbolExists)
check_symbol_exists(__wasm__ "" ORBITS_TARGET_WASM)
check_symbol_exists(__x86_64__ "" ORBITS_TARGET_X86_64)
check_symbol_exists(__i386__ "" ORBITS_TARGET_I386)
check_symbol_exists(__aarch64__ "" ORBITS_TARGET_AARCH64)
if(ORBITS_TARGET_WASM)
  set(ORBITS_ARCH wasm)
elseif(ORBITS_TARGET_X86_64 OR ORBITS_TARGET_I386)
  set(ORBITS_ARCH x86)
elseif(ORBITS_TARGET_AARCH64)
  set(ORBITS_ARCH arm64)
else()
  set(ORBITS_ARCH other)
endif()

# orbits_kernel_set(name [ARCH architecture] [FLAGS flag...])
# One row of the table of instruction sets. A set's files are its kernels,
# src/<family>_<name>.cpp, and its record, src/sets/<name>.cpp (name, CPU test,
# entries). They are compiled only for targets of ARCH (every target without
# one); the kernels with FLAGS, the record without them, since its CPU test
# runs before anything is known of the processor. Rows come best first:
# ORBITS_KERNEL_SETS lists every set, ORBITS_TARGET_KERNEL_SETS those the
# target compiles, in that order.
macro(orbits_kernel_set name)
  cmake_parse_arguments(_set "" "ARCH" "FLAGS" ${ARGN})
  list(APPEND ORBITS_KERNEL_SETS ${name})
  if(NOT _set_ARCH OR _set_ARCH STREQUAL ORBITS_ARCH)
    list(APPEND ORBITS_TARGET_KERNEL_SETS ${name})
    set(ORBITS_KERNEL_FLAGS_${name} ${_set_FLAGS})
  endif()
endmacro()

set(ORBITS_KERNEL_SETS)
set(ORBITS_TARGET_KERNEL_SETS)
# 64-bit Windows keeps the stack 16-byte aligned only: there every move of a
# 256-bit register is assembled as an unaligned one, so a spill to the stack
# can never fault.
orbits_kernel_set(avx2 ARCH x86 FLAGS -mavx2 $<$<PLATFORM_ID:Windows>:-Wa,-muse-unaligned-vector-move>)
orbits_kernel_set(sse41 ARCH x86 FLAGS -mssse3 -msse4.1)
orbits_kernel_set(sse2 ARCH x86)
orbits_kernel_set(neon ARCH arm64)
orbits_kernel_set(simd128 ARCH wasm FLAGS -msimd128)
orbits_kernel_set(scalar)
# A WebAssembly module with a SIMD128 instruction does not load in an engine
# without SIMD128, so the page has a second build without that set.
if(EMSCRIPTEN AND NOT ORBITS_SIMD128)
  list(REMOVE_ITEM ORBITS_TARGET_KERNEL_SETS simd128)
endif()
message(STATUS "Kernel sets of this ${ORBITS_ARCH} target: ${ORBITS_TARGET_KERNEL_SETS}")

# Files named *_web.cpp are the browser's counterparts of *_desktop.cpp, and
# *_windows.cpp hold the Windows side of a platform function whose other side
# is in *_posix.cpp or *_linux.cpp; each is compiled only for its own target.
if(EMSCRIPTEN)
  set(ORBITS_FOREIGN_PLATFORMS "desktop|windows")
elseif(WIN32)
  set(ORBITS_FOREIGN_PLATFORMS "web|posix|linux")
else()
  set(ORBITS_FOREIGN_PLATFORMS "web|windows")
endif()

# orbits_library(NAME name [DEPS ...] [PRIVATE_DEPS ...])
# A library of the folder's include/ and src/*.cpp, with the instruction sets'
# files of src/ and src/sets/ as the table above says, less the other
# platform's counterparts. A library with set
# records gets kernel_set_list.h: ORBITS_KERNEL_SET(name) for each set of the
# target that has one, best first.
function(orbits_library)
  cmake_parse_arguments(L "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/sets/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(${ORBITS_FOREIGN_PLATFORMS})\\.cpp$")
  set(records "")
  foreach(set ${ORBITS_KERNEL_SETS})
    if(NOT set IN_LIST ORBITS_TARGET_KERNEL_SETS)
      list(FILTER srcs EXCLUDE REGEX "(_|/sets/)${set}\\.cpp$")
    elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/sets/${set}.cpp)
      string(APPEND records "ORBITS_KERNEL_SET(${set})\n")
    endif()
  endforeach()
  if(srcs)
    add_library(${L_NAME} STATIC ${srcs})
    target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    foreach(set ${ORBITS_TARGET_KERNEL_SETS})
      if(ORBITS_KERNEL_FLAGS_${set})
        set(kernels ${srcs})
        list(FILTER kernels INCLUDE REGEX "/src/[^/]*_${set}\\.cpp$")
        set_source_files_properties(${kernels} PROPERTIES COMPILE_OPTIONS "${ORBITS_KERNEL_FLAGS_${set}}")
      endif()
    endforeach()
    if(records)
      file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/kernel_set_list.h
        CONTENT "// Written by cmake/Orbits.cmake: the instruction sets of this target, best first.\n${records}")
      target_include_directories(${L_NAME} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
    endif()
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
  endif()
endfunction()

# orbits_install_link(LINK path TARGET relative-target)
# Installs a relative symbolic link at `path` under the install prefix, so the
# installed tree also works wherever it is moved or unpacked.
function(orbits_install_link)
  cmake_parse_arguments(I "" "LINK;TARGET" "" ${ARGN})
  get_filename_component(dir ${I_LINK} DIRECTORY)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}\")
    file(CREATE_LINK ${I_TARGET} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${I_LINK}\" SYMBOLIC)
  ")
endfunction()

# orbits_node_program(target)
# A program that the tests run: in the WebAssembly build it runs under Node
# (node target.js), with the host's files and Node's environment
# (web/node_pre.js); elsewhere this does nothing.
function(orbits_node_program target)
  if(EMSCRIPTEN)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -lnodefs.js -sFORCE_FILESYSTEM=1
      "SHELL:--pre-js ${ORBITS_NODE_PRE_JS}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORBITS_NODE_PRE_JS})
  endif()
endfunction()
