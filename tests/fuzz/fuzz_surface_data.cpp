// libFuzzer target: a surface's "Data" stream, read by ReadData and then
// drawn, so that the size it stores and the pixels it holds are used.
#include <cstdint>
#include <memory>
#include <vector>

#include "dib/win_dib.h"
#include "platform/classes.h"
#include "platform/gdi.h"
#include "platform/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // As on a machine with 16 MB to spare: a stored size of up to 65535 x 65535
  // asks for 16 GB, which the system refuses, and so does this.
  static const bool limited = (platform::testing::SetDibSectionLimit(16u << 20), true);
  (void)limited;
  try {
    dib::TWinDIB surface;
    platform::TMemoryStream stream(std::vector<std::uint8_t>(data, data + size));
    stream.Seek(0, platform::TStream::Origin::End);  // ReadData starts from the beginning itself
    surface.ReadData(stream);
    auto target = dib::TAbstractSuperDIB::CreateSized<dib::TWinDIB>(16, 16);
    surface.SetTransparent(size % 2 == 1);
    surface.SetOpacity(static_cast<std::uint8_t>(size));
    surface.Draw(-3, -3, surface.Width(), surface.Height(), *target, 0, 0);
  } catch (const platform::Exception&) {
    // a refused allocation is reported as the platform's error
  }
  return 0;
}
