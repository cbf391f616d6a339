// songgen OUTDIR: writes the Orbits soundtrack as OUTDIR/song.s3m and OUTDIR/song.xm.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "songgen/composition.h"
#include "songgen/writers.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
  // A failed open needs no test of its own: the stream stays in a failed state, the write does
  // nothing and the check below reports it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check must come after it to catch a late write error.
  out.close();
  if (!out) {
    std::fprintf(stderr, "songgen: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: songgen OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const songgen::TSong song = songgen::ComposeOrbitsTheme();
  // The XM file is attempted only once the S3M file has been written.
  const bool ok =
      WriteFile(dir / "song.s3m", songgen::WriteS3M(song)) && WriteFile(dir / "song.xm", songgen::WriteXM(song));
  return ok ? 0 : 1;
}
