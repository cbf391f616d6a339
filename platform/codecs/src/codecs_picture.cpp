// The picture loader that picks a reader by content: the first bytes of a
// file tell a BMP, a JPEG and an icon apart, whatever the file is called.
#include "platform/codecs.h"

namespace platform::codecs {

TPictureKind SniffPicture(std::span<const std::uint8_t> file)
{
  if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return TPictureKind::Bmp;
  if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return TPictureKind::Jpeg;
  if (file.size() >= 6 && file[0] == 0 && file[1] == 0 && file[2] == 1 && file[3] == 0 && (file[4] | file[5]) != 0)
    return TPictureKind::Icon;
  return TPictureKind::Unknown;
}

TDibImage DecodePicture(std::span<const std::uint8_t> file)
{
  switch (SniffPicture(file)) {
    case TPictureKind::Bmp: return DecodeBmp(file);
    case TPictureKind::Jpeg: return DecodeJpeg(file);
    case TPictureKind::Icon: return DecodeIcon(file);
    case TPictureKind::Unknown: break;
  }
  throw ECodecError("not a BMP, JPEG or icon file");
}

}  // namespace platform::codecs
