// JPEG reader through libjpeg. libjpeg reports errors through a callback that
// must not return; it jumps back to the set-up point here, and no C++ object
// with a destructor lives in the frames it unwinds. Warnings (corrupt entropy
// data, a file that ends early) are treated as errors, so a damaged file is
// refused instead of being shown half decoded.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "codecs_bytes.h"
#include "platform/codecs.h"

namespace platform::codecs {
namespace {

// A progressive file may hold any number of scans, each of which costs a pass
// over the whole coefficient buffer; real encoders write at most a few dozen.
constexpr int kMaxScans = 256;

struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

struct TProgress {
  jpeg_progress_mgr Base;
  j_decompress_ptr Info;
};

void OnError(j_common_ptr cinfo)
{
  auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->Message);
  std::longjmp(err->Jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level)
{
  if (level < 0) OnError(cinfo);  // warnings are about damaged data
}

void OnProgress(j_common_ptr cinfo)
{
  auto* progress = reinterpret_cast<TProgress*>(cinfo->progress);
  if (progress->Info->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
    std::snprintf(err->Message, sizeof err->Message, "more than %d scans", kMaxScans);
    std::longjmp(err->Jump, 1);
  }
}

struct TJob {
  std::span<const std::uint8_t> File;
  TDibImage* Image;
  std::vector<std::uint8_t>* Row;
  const char* Refusal;  // set when the picture is refused before decoding
};

// Converts one decoded row to blue, green, red.
void StoreRow(const jpeg_decompress_struct& cinfo, const std::uint8_t* in, std::uint8_t* out)
{
  const JDIMENSION w = cinfo.output_width;
  if (cinfo.out_color_space == JCS_CMYK) {
    // Adobe writes CMYK inverted; the product of ink and black is the colour.
    for (JDIMENSION x = 0; x < w; ++x, in += 4, out += 3) {
      out[0] = static_cast<std::uint8_t>((in[2] * in[3] + 127) / 255);
      out[1] = static_cast<std::uint8_t>((in[1] * in[3] + 127) / 255);
      out[2] = static_cast<std::uint8_t>((in[0] * in[3] + 127) / 255);
    }
    return;
  }
  for (JDIMENSION x = 0; x < w; ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
}

// Returns false with the message in err on failure. Only plain data lives in
// this frame between setjmp and the last libjpeg call.
bool Run(TJob* job, TErrorManager* err)
{
  jpeg_decompress_struct cinfo;
  TProgress progress;
  cinfo.err = jpeg_std_error(&err->Base);
  err->Base.error_exit = OnError;
  err->Base.emit_message = OnMessage;
  err->Message[0] = 0;
  if (setjmp(err->Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.Base.progress_monitor = OnProgress;
  progress.Info = &cinfo;
  cinfo.progress = &progress.Base;
  jpeg_mem_src(&cinfo, job->File.data(), static_cast<unsigned long>(job->File.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (static_cast<std::int64_t>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
    job->Refusal = "picture too large";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space =
      (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  TDibImage& image = *job->Image;
  image.Width = static_cast<std::int32_t>(cinfo.output_width);
  image.Height = static_cast<std::int32_t>(cinfo.output_height);
  image.BitCount = 24;
  const std::size_t stride = static_cast<std::size_t>(image.Stride());
  try {
    image.Bits.assign(stride * image.Height, 0);
    job->Row->resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
  } catch (const std::bad_alloc&) {
    job->Refusal = "not enough memory for the decoded picture";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {job->Row->data()};
    const JDIMENSION y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
      std::snprintf(err->Message, sizeof err->Message, "decoder stalled at row %u", y);
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    StoreRow(cinfo, job->Row->data(), image.Bits.data() + stride * (image.Height - 1 - y));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

TDibImage Decode(std::span<const std::uint8_t> file)
{
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) throw ECodecError("JPEG: missing start-of-image marker");
  TDibImage image;
  std::vector<std::uint8_t> row;
  TJob job{file, &image, &row, nullptr};
  TErrorManager err;
  if (!Run(&job, &err)) {
    if (job.Refusal) throw ECodecError(std::string("JPEG: ") + job.Refusal);
    throw ECodecError(std::string("JPEG: ") + err.Message);
  }
  return image;
}

}  // namespace

TDibImage DecodeJpeg(std::span<const std::uint8_t> file)
{
  return detail::Guarded("JPEG", [file] { return Decode(file); });
}

}  // namespace platform::codecs
