// libFuzzer target: the BMP reader. Any input either decodes to a picture
// that keeps the decoder's promises or is refused with ECodecError.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz::Decode(platform::codecs::DecodeBmp, {data, size});
  return 0;
}
