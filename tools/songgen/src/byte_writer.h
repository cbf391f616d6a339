// Little-endian byte output with back-patching, for the module writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace songgen::detail {

class TByteWriter {
 public:
  std::size_t Size() const { return bytes_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  void U8(unsigned v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
  void U16(unsigned v)
  {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v)
  {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }

  // Exactly `width` bytes: the text cut to fit, then zero padding.
  void Text(std::string_view text, std::size_t width)
  {
    for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
  }

  void AlignTo(std::size_t unit) { Zeros((unit - bytes_.size() % unit) % unit); }

  void PatchU16(std::size_t at, unsigned v)
  {
    bytes_[at] = static_cast<std::uint8_t>(v & 0xFF);
    bytes_[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace songgen::detail
