# cmake -DLIBRARY=libnpmod32.so -P check_exports.cmake
# Fails unless the library's dynamic symbol table defines exactly the nine
# plug-in functions.
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected ModPlug_CreateEx ModPlug_Destroy ModPlug_IsPlaying ModPlug_IsReady ModPlug_Load
  ModPlug_Play ModPlug_SetCurrentPosition ModPlug_SetWindow ModPlug_Stop)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${names}")
