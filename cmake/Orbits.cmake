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

# Instruction-set files are named *_sse2.cpp, *_avx2.cpp (x86) and *_neon.cpp
# (64-bit ARM); each is compiled only for a target of its architecture.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  set(ORBITS_FOREIGN_SETS "neon")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(ORBITS_FOREIGN_SETS "sse2|sse41|avx2")
else()
  set(ORBITS_FOREIGN_SETS "sse2|sse41|avx2|neon")
endif()

# orbits_library(NAME name [DEPS ...] [PRIVATE_DEPS ...])
# A library of the folder's include/ and src/*.cpp, less the instruction-set
# files of other architectures; files named *_avx2.cpp are compiled for AVX2
# (they are only entered after a CPU check).
function(orbits_library)
  cmake_parse_arguments(L "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(${ORBITS_FOREIGN_SETS})\\.cpp$")
  if(srcs)
    add_library(${L_NAME} STATIC ${srcs})
    target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    foreach(s ${srcs})
      if(s MATCHES "_avx2\\.cpp$")
        set_source_files_properties(${s} PROPERTIES COMPILE_OPTIONS "-mavx2")
      elseif(s MATCHES "_sse41\\.cpp$")
        set_source_files_properties(${s} PROPERTIES COMPILE_OPTIONS "-mssse3;-msse4.1")
      endif()
    endforeach()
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
