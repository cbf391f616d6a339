// JPEG encoding through libjpeg into memory.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

#include "artwork.h"

namespace artgen {
namespace {

// Turns a canvas into JPEG bytes held in memory. The two public encoders only fill in settings and
// pass them to Run, which keeps the C++ buffers, while Encode drives libjpeg and returns false on
// failure. Fatal libjpeg errors reach Encode by longjmp through this error manager, and Run turns
// the false result into an exception.
struct TErrorManager {
  // Must stay the first member: OnError casts the library's pointer to Base back to the whole
  // struct.
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
};

void OnError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TErrorManager*>(cinfo->err)->Jump, 1); }

// The background's scans: all DC coefficients together, then coefficients
// 1..5 of Cb, Cr and Y, then 6..63 of Cb, Cr and Y; no successive
// approximation.
const jpeg_scan_info kScans[7] = {
    {3, {0, 1, 2, 0}, 0, 0, 0, 0},  {1, {1, 0, 0, 0}, 1, 5, 0, 0},  {1, {2, 0, 0, 0}, 1, 5, 0, 0},
    {1, {0, 0, 0, 0}, 1, 5, 0, 0},  {1, {1, 0, 0, 0}, 6, 63, 0, 0}, {1, {2, 0, 0, 0}, 6, 63, 0, 0},
    {1, {0, 0, 0, 0}, 6, 63, 0, 0},
};

struct TSettings {
  int Quality;
  bool Progressive;
  // Null leaves the profile out; the baseline encoder passes null here and for Markers.
  const TBytes* Icc;
  const std::vector<TJpegMarker>* Markers;
};

// Plain data only between setjmp and the last libjpeg call.
bool Encode(const TCanvas& canvas, const std::vector<std::uint8_t>& rgb, const TSettings& s, unsigned char** out,
            unsigned long* size)
{
  jpeg_compress_struct cinfo;
  TErrorManager err;
  cinfo.err = jpeg_std_error(&err.Base);
  // The stock handler ends the process, and libjpeg does not expect a replacement to return, hence
  // the jump.
  err.Base.error_exit = OnError;
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, size);
  cinfo.image_width = static_cast<JDIMENSION>(canvas.Width());
  cinfo.image_height = static_cast<JDIMENSION>(canvas.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set before; it also resets the fields assigned below, so they
  // must follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, s.Quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.write_JFIF_header = TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 2;
  cinfo.density_unit = 1;
  cinfo.X_density = 72;
  cinfo.Y_density = 72;
  if (s.Progressive) {
    cinfo.write_Adobe_marker = TRUE;
    // Slot 2 has no default Huffman table; this works because progressive mode makes libjpeg
    // compute its own tables.
    cinfo.comp_info[2].ac_tbl_no = 2;  // Cr gets an AC table of its own
    cinfo.scan_info = kScans;
    cinfo.num_scans = 7;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // Profile and markers must be written after jpeg_start_compress and before the first scanline.
  if (s.Icc) jpeg_write_icc_profile(&cinfo, s.Icc->data(), static_cast<unsigned int>(s.Icc->size()));
  if (s.Markers)
    for (const TJpegMarker& m : *s.Markers)
      jpeg_write_marker(&cinfo, m.Code, m.Data.data(), static_cast<unsigned int>(m.Data.size()));
  const JDIMENSION stride = cinfo.image_width * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg advances next_scanline itself; at width 100 the stride is 300, so row 2 starts at
    // byte 600.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

TBytes Run(const TCanvas& canvas, const TSettings& s)
{
  // Made here rather than in Encode, because a longjmp would skip its destructor.
  const std::vector<std::uint8_t> rgb = canvas.ToRgb8();
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const bool ok = Encode(canvas, rgb, s, &data, &size);
  TBytes bytes;
  if (ok) bytes.assign(data, data + size);
  std::free(data);
  if (!ok) throw std::runtime_error("libjpeg refused to encode the picture");
  return bytes;
}

}  // namespace

TBytes EncodeBaselineJpeg(const TCanvas& canvas, int quality)
{
  return Run(canvas, {quality, false, nullptr, nullptr});
}

TBytes EncodeProgressiveJpeg(const TCanvas& canvas, int quality, const TBytes& iccProfile,
                             const std::vector<TJpegMarker>& markers)
{
  return Run(canvas, {quality, true, &iccProfile, &markers});
}

}  // namespace artgen
