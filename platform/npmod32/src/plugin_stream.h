// The module stream a plug-in instance plays (TModuleStream's calls). On the
// desktop it is a confined helper process (helper_stream.h), so that no
// module byte is decoded in the program's process. In the browser a page can
// start no process, and the page itself is the sandbox around its
// WebAssembly code, which reaches no file, socket or program: there the
// decoder runs in the page. On Windows the helper is held by a job object
// and a restricted token instead of a seccomp filter (helper_process_windows.cpp).
#pragma once

#ifdef __EMSCRIPTEN__
#include "module_stream.h"
#else
#include "helper_stream.h"
#endif

namespace npmod32 {

#ifdef __EMSCRIPTEN__
using TPluginStream = TModuleStream;
#else
using TPluginStream = THelperStream;
#endif

}  // namespace npmod32
