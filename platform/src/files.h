// The file system where it differs between systems. Private to the platform
// layer; the public functions of this side are in platform/sysutils.h.
#pragma once

#include <string>

namespace platform::native {

// The full path of the running program's executable, links resolved; empty
// when it cannot be told.
std::string RunningExecutable();

}  // namespace platform::native
