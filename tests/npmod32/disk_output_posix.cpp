#include "disk_output.h"

namespace testmod {

const char* const TDiskOutput::kDriver = "disk";
const char* const TDiskOutput::kQuietDriver = "dummy";

// The driver writes the recording itself; a reader may open it at any time.
struct TDiskOutput::TCopier {};

TDiskOutput::TDiskOutput(const std::filesystem::path& recording) : driverPath_(recording.string()) {}

TDiskOutput::~TDiskOutput() = default;

void TDiskOutput::Settle() const {}

}  // namespace testmod
