#include "system_audio.h"

namespace npmod32 {

// The Windows audio services print nothing of their own.
void QuietSystemAudioReports() {}

}  // namespace npmod32
