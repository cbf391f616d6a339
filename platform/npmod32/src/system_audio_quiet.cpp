#include "system_audio.h"

namespace npmod32 {

// Windows' audio services and a page's audio print nothing of their own.
void QuietSystemAudioReports() {}

}  // namespace npmod32
