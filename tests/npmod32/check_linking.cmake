# cmake -DPROGRAM=orbits -DPLUGIN=libnpmod32.so -DHELPER=orbits-modplay -P check_linking.cmake
# Fails unless libxmp is linked into the helper alone (neither the program nor
# the plug-in needs it), and the program finds its plug-in through an RPATH of
# its own folder, which the dynamic loader searches before LD_LIBRARY_PATH (a
# RUNPATH comes after it).
function(dynamic_section file out)
  execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${file}")
  endif()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

foreach(binary PROGRAM PLUGIN)
  dynamic_section(${${binary}} listing)
  if(listing MATCHES "NEEDED[^\n]*libxmp")
    message(FATAL_ERROR "${${binary}} links libxmp:\n${listing}")
  endif()
endforeach()
dynamic_section(${HELPER} listing)
if(NOT listing MATCHES "NEEDED[^\n]*\\[libxmp\\.so")
  message(FATAL_ERROR "${HELPER} does not link libxmp:\n${listing}")
endif()
dynamic_section(${PROGRAM} listing)
if(listing MATCHES "\\(RUNPATH\\)" OR NOT listing MATCHES "\\(RPATH\\)[^\n]*\\[\\$ORIGIN\\]")
  message(FATAL_ERROR "${PROGRAM} has no RPATH of exactly \$ORIGIN, or has a RUNPATH:\n${listing}")
endif()
message(STATUS "libxmp in the helper only; the program's RPATH is \$ORIGIN")
