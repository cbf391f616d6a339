#include <dlfcn.h>

#include "system_audio.h"

namespace npmod32 {
namespace {

// ALSA reports every failed step of its device search on standard error
// ("ALSA lib ..." lines): on a machine without a sound card SDL tries it after
// the sound servers, and it prints eight of them. The plug-in runs silently
// without sound, so those reports are dropped: ALSA's error handler is
// replaced before SDL first loads the library, which then shares this loaded
// copy. The copy stays loaded for the life of the process, since the handler
// must outlive every use of ALSA.
void DropAlsaReport(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSystemAudioReports()
{
  static const bool silenced = [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    const auto setHandler = reinterpret_cast<int (*)(THandler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler && setHandler(&DropAlsaReport) == 0;
  }();
  static_cast<void>(silenced);
}

}  // namespace npmod32
