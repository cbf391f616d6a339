# The libraries of the Windows build, from the prefix of scripts/setup-windows,
# under the names the rest of the build uses: SDL2 as SDL2.dll, the others
# static.
find_program(ORBITS_DLLTOOL NAMES ${CMAKE_DLLTOOL} x86_64-w64-mingw32-dlltool REQUIRED)

# orbits_delay_import(VAR dll function...): makes a delay-load import library
# of `dll` for the functions and puts its path in VAR. A program linked with
# it loads the DLL at its first call, by the DLL search the program has set
# by then (see app/startup_windows.cpp), instead of before it starts.
function(orbits_delay_import var dll)
  get_filename_component(stem ${dll} NAME_WE)
  list(JOIN ARGN "\n  " exports)
  set(def ${CMAKE_BINARY_DIR}/delay/${stem}.def)
  set(lib ${CMAKE_BINARY_DIR}/delay/lib${stem}.delay.a)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${dll}\nEXPORTS\n  ${exports}\n")
  if(NOT EXISTS ${lib} OR ${def} IS_NEWER_THAN ${lib})
    execute_process(COMMAND ${ORBITS_DLLTOOL} --output-delaylib ${lib} --dllname ${dll} --input-def ${def}
      RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "dlltool could not make ${lib}: ${error}")
    endif()
  endif()
  set(${var} ${lib} PARENT_SCOPE)
endfunction()

# SDL2.dll, loaded at its first call: its functions are those of its import
# library.
find_package(SDL2 CONFIG REQUIRED)
get_target_property(sdl_import SDL2::SDL2 IMPORTED_IMPLIB_RELEASE)
execute_process(COMMAND ${CMAKE_NM} ${sdl_import} OUTPUT_VARIABLE sdl_symbols RESULT_VARIABLE result)
string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" sdl_symbols "${sdl_symbols}")
list(TRANSFORM sdl_symbols REPLACE " I __imp_" "")
list(REMOVE_DUPLICATES sdl_symbols)
if(NOT result EQUAL 0 OR NOT sdl_symbols)
  message(FATAL_ERROR "no functions found in ${sdl_import}")
endif()
orbits_delay_import(sdl_delay SDL2.dll ${sdl_symbols})
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
get_target_property(sdl_includes SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(PkgConfig::SDL2 INTERFACE ${sdl_includes})
target_link_libraries(PkgConfig::SDL2 INTERFACE ${sdl_delay})
# Each program has its own main; SDL's WinMain wrapper is not used.
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

# The plug-in's nine functions, for the program to load npmod32.dll the same way.
orbits_delay_import(ORBITS_NPMOD32_DELAY npmod32.dll
  ModPlug_CreateEx ModPlug_Destroy ModPlug_SetWindow ModPlug_Load ModPlug_Play ModPlug_Stop
  ModPlug_IsReady ModPlug_IsPlaying ModPlug_SetCurrentPosition)

find_library(ORBITS_XMP_LIBRARY NAMES libxmp.a REQUIRED)
find_path(ORBITS_XMP_INCLUDE xmp.h REQUIRED)
add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES
  IMPORTED_LOCATION ${ORBITS_XMP_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ORBITS_XMP_INCLUDE}
  # The header declares its functions for a static library only when told.
  INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)

# The DLLs the programs of this build load from their own folder: copied
# beside them.
get_target_property(ORBITS_RUNTIME_DLLS SDL2::SDL2 IMPORTED_LOCATION_RELEASE)
file(COPY ${ORBITS_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
