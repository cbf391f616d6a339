# cmake -DLIBRARY=libnpmod32.so -P check_exports.cmake
# Fails unless the library's dynamic symbol table defines exactly the nine
# plug-in functions.
# With -DOBJDUMP=tool the library is a Windows DLL and its export table is read.
set(names)
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
  endif()
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [A-Za-z_][^\n]*" lines "${listing}")
  foreach(line ${lines})
    string(REGEX REPLACE "^\t\\[ *[0-9]+\\] " "" name "${line}")
    list(APPEND names ${name})
  endforeach()
else()
  execute_process(COMMAND nm -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  foreach(line ${lines})
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
    list(APPEND names ${name})
  endforeach()
endif()
list(SORT names)
set(expected ModPlug_CreateEx ModPlug_Destroy ModPlug_IsPlaying ModPlug_IsReady ModPlug_Load
  ModPlug_Play ModPlug_SetCurrentPosition ModPlug_SetWindow ModPlug_Stop)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${names}")
