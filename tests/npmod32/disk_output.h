// Where SDL's disk audio driver writes in the plug-in's tests, and the file
// that holds what it has written so far, which a test reads while the driver
// is still writing. In the browser build SDL has no disk driver: there its
// Web Audio driver plays into a stand-in for Web Audio (node_web_audio.js),
// and the recording pulls a buffer from it each time it settles.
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

  // The SDL audio driver that writes the recording.
  static const char* const kDriver;
  // An SDL audio driver that plays into nothing, for a test that needs a
  // device but not what it plays.
  static const char* const kQuietDriver;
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
