// Where SDL's disk audio driver writes in the plug-in's tests, and the file
// that holds what it has written so far, which a test reads while the driver
// is still writing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace testmod {

class TDiskOutput {
 public:
  // recording: the file a test reads; it is made anew each time the driver
  // opens its output.
  explicit TDiskOutput(const std::filesystem::path& recording);
  ~TDiskOutput();
  TDiskOutput(const TDiskOutput&) = delete;
  TDiskOutput& operator=(const TDiskOutput&) = delete;

  // What SDL_DISKAUDIOFILE names.
  const std::string& DriverPath() const { return driverPath_; }
  // Returns once the recording holds every byte the driver has written so
  // far.
  void Settle() const;

 private:
  struct TCopier;
  std::string driverPath_;
  std::unique_ptr<TCopier> copier_;
};

}  // namespace testmod
