# Debian's hardening for optimised builds, the ones packages are made from:
# the hardening part of `dpkg-buildflags` with hardening=+all (stack
# protector, _FORTIFY_SOURCE, format checks, RELRO and immediate binding),
# plus the stack-clash protection and control-flow protection that later
# Debian releases add to it: -fcf-protection on x86-64, and on 64-bit ARM,
# where that option does not exist, its counterpart -mbranch-protection=standard
# (pointer authentication and branch target identification). Every object of
# the tree gets them, since the static libraries end up in the shipped
# binaries. The sanitizer and fuzzing builds do without.
option(ORBITS_HARDENING "Build optimised trees with Debian's hardening flags" ON)
if(NOT ORBITS_HARDENING OR ORBITS_SANITIZE OR ORBITS_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  return()
endif()

set(hardening_compile)
set(hardening_link)
find_program(ORBITS_DPKG_BUILDFLAGS dpkg-buildflags)
if(ORBITS_DPKG_BUILDFLAGS)
  set(host_arch amd64)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(host_arch arm64)
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH=${host_arch}
              ${ORBITS_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Only the hardening: the optimisation and debug settings stay the build
    # type's own.
    foreach(flag ${flags})
      if(flag MATCHES "^-Wl,")
        list(APPEND hardening_link ${flag})
      elseif(flag MATCHES "^(-D_FORTIFY_SOURCE|-fstack-protector|-fstack-clash|-fcf-protection|-mbranch-protection|-Wformat|-Werror=format)")
        list(APPEND hardening_compile ${flag})
      endif()
    endforeach()
  endforeach()
else()
  # What dpkg-buildflags gives in Debian 12, for a machine without dpkg-dev.
  set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  set(hardening_link -Wl,-z,relro -Wl,-z,now)
endif()
list(APPEND hardening_compile -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  list(APPEND hardening_compile -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  list(APPEND hardening_compile -mbranch-protection=standard)
endif()
list(REMOVE_DUPLICATES hardening_compile)
list(REMOVE_DUPLICATES hardening_link)
add_compile_options(${hardening_compile})
add_link_options(${hardening_link})
message(STATUS "Hardening: ${hardening_compile} ${hardening_link}")
