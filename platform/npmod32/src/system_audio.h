// The system's own audio library, where it differs between systems.
#pragma once

namespace npmod32 {

// Keeps the system audio library from printing its own reports of a failed
// device search; called before the audio subsystem starts. Safe to call any
// number of times.
void QuietSystemAudioReports();

}  // namespace npmod32
