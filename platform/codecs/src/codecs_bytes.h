// Bounds-checked little-endian reads over a file held in memory, shared by the
// picture decoders. Every read names what it reads, so that a file that ends
// early is refused with a message that says where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/codecs.h"

namespace platform::codecs::detail {

[[noreturn]] inline void Fail(const std::string& message) { throw ECodecError(message); }

// Runs a decoder's body and lets only ECodecError leave it. Sizes are checked
// against kMaxPixels before anything is allocated, so what still fails here is
// the system refusing memory for a picture within that limit (or a fault of
// ours); either way the caller sees the decoder's one error class.
template <typename Body>
TDibImage Guarded(const char* kind, Body body)
{
  try {
    return body();
  } catch (const ECodecError&) {
    throw;
  } catch (const std::bad_alloc&) {
    Fail(std::string(kind) + ": not enough memory for the decoded picture");
  } catch (const std::exception& e) {
    Fail(std::string(kind) + ": " + e.what());
  }
}

class TByteReader {
 public:
  TByteReader(std::span<const std::uint8_t> bytes, const char* kind) : bytes_(bytes), kind_(kind) {}

  std::size_t Size() const { return bytes_.size(); }

  // True when [offset, offset + count) lies inside the file; no overflow.
  bool Has(std::uint64_t offset, std::uint64_t count) const
  {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  void Require(std::uint64_t offset, std::uint64_t count, const char* what) const
  {
    if (!Has(offset, count)) Fail(std::string(kind_) + ": file too short for the " + what);
  }

  std::uint8_t U8(std::uint64_t offset, const char* what) const
  {
    Require(offset, 1, what);
    return bytes_[offset];
  }
  std::uint16_t U16(std::uint64_t offset, const char* what) const
  {
    Require(offset, 2, what);
    return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
  }
  std::uint32_t U32(std::uint64_t offset, const char* what) const
  {
    Require(offset, 4, what);
    return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
  }
  std::int32_t I32(std::uint64_t offset, const char* what) const
  {
    return static_cast<std::int32_t>(U32(offset, what));
  }
  const std::uint8_t* At(std::uint64_t offset) const { return bytes_.data() + offset; }
  std::span<const std::uint8_t> Sub(std::uint64_t offset, std::uint64_t count) const
  {
    return bytes_.subspan(offset, count);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  const char* kind_;
};

}  // namespace platform::codecs::detail
