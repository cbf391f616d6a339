# Fails naming every include that crosses a layer of the tree. Each folder may
# include the headers of the layers below it and its own, never those above:
#
#   platform/codecs   the codecs alone (plain code: no window, no sound)
#   platform/npmod32  the plug-in: its own header and the codecs' layer below
#   platform          itself and the codecs
#   dib               the platform
#   animation         dib and the platform
#   music             the platform and the plug-in's header
#   app               all of the above
#
# A quoted include "platform/x.h" belongs to the target whose include/ folder
# holds it. SDL is included in two places only: the platform's window side
# (platform/src) and the plug-in's sound output (platform/npmod32); tests and
# tools reach it through the platform. The one exception is the blit benchmark,
# which measures SDL's own blits as a baseline.
#
# ROOT is the project's source folder.
cmake_minimum_required(VERSION 3.25)

set(layer_dirs
  codecs platform/codecs/include
  npmod32 platform/npmod32/include
  platform platform/include
  dib dib/include
  animation animation/include
  music music/include
  app app/include)

set(rule_platform/codecs codecs)
set(rule_platform/npmod32 npmod32)
set(rule_platform platform codecs)
set(rule_dib dib platform codecs)
set(rule_animation animation dib platform codecs)
set(rule_music music npmod32 platform codecs)
set(rule_app app animation music dib platform codecs)
# Longest folder first, so that platform/codecs is not taken for platform.
set(ruled_folders platform/codecs platform/npmod32 platform dib animation music app)

set(sdl_allowed platform/src/ platform/npmod32/ bench/blit_bench.cpp)

# The layer that holds header `path` ("platform/codecs.h"), or "" for one of
# none (a folder's private header, or a library's).
function(layer_of path out)
  set(result "")
  set(pairs ${layer_dirs})
  while(pairs)
    list(POP_FRONT pairs name dir)
    if(EXISTS ${ROOT}/${dir}/${path})
      set(result ${name})
      break()
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

set(faults)
foreach(top app animation bench dib music platform tests tools)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.h ${ROOT}/${top}/*.c)
  foreach(file ${files})
    set(folder "")
    foreach(f ${ruled_folders})
      if(file MATCHES "^${f}/")
        set(folder ${f})
        break()
      endif()
    endforeach()
    set(sdl_ok FALSE)
    foreach(a ${sdl_allowed})
      string(FIND "${file}" "${a}" at)
      if(at EQUAL 0)
        set(sdl_ok TRUE)
      endif()
    endforeach()

    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      if(header MATCHES "^SDL2?[/_.]" AND NOT sdl_ok)
        list(APPEND faults "${file}: includes ${header}: only the platform talks to SDL")
      endif()
      if(folder AND line MATCHES "\"")
        layer_of("${header}" layer)
        if(layer AND NOT layer IN_LIST rule_${folder})
          list(APPEND faults "${file}: includes ${header} of ${layer}, which ${folder} may not include")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
message(STATUS "Every include stays within its layer")
