# The libraries of the Windows build, from the prefix of scripts/setup-windows,
# under the names the rest of the build uses: SDL2 as SDL2.dll, the others
# static.
find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2)
# Each program has its own main; SDL's WinMain wrapper is not used.
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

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
