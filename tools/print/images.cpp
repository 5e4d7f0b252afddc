#include "tools/print/images.h"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files/host_read.h"
#include "tools/print/exif_orientation.h"

namespace vl::print {

namespace fs = std::filesystem;

namespace {
// Pictures above this many pixels are refused before any row is allocated.
constexpr uint64_t kMaxPixels = 100'000'000;
// Files to print above this size are refused before they are read whole:
// far beyond a photograph of the largest picture taken.
constexpr size_t kLargestFile = size_t(128) << 20;
}  // namespace

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string ReadPrintFile(const std::string& path, std::string* bytes) {
  const files::HostRead r =
      files::ReadHostFile(path, bytes, kLargestFile, files::ReadFrom::AnyStream);
  if (r.error == EISDIR) return path + " is a folder, not a file to print";
  if (r.error == EFBIG) return path + " is too large to print: " + r.why;
  if (!r.ok()) return "cannot read " + path + ": " + r.why;
  // A pipe that gives nothing has no writer, or one that wrote nothing.
  if (r.stream && bytes->empty()) return "nothing to read from " + path + ": no one writes to it";
  return "";
}

FileKind KindOf(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string_view head = bytes.substr(0, 4096);
  if (head.starts_with("\x89PNG\r\n\x1a\n")) return FileKind::Png;
  if (head.starts_with("\xff\xd8\xff")) return FileKind::Jpeg;
  // A file named as a picture must be one: an empty or foreign file under a
  // picture's name is a mistake, not a text.
  const std::string ext = Lower(fs::path(path).extension().string());
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif") {
    *error = path + (bytes.empty() ? " is empty" : " is not a PNG or JPEG picture");
    return FileKind::Unknown;
  }
  // UTF-16 text holds NULs in its ASCII characters; its byte-order mark says what it is.
  if (head.starts_with("\xff\xfe") || head.starts_with("\xfe\xff")) return FileKind::Text;
  if (head.find('\0') == std::string_view::npos) return FileKind::Text;
  *error = path + " is neither a PNG or JPEG picture nor a text file";
  return FileKind::Unknown;
}

FileKind DetectKind(const std::string& path, std::string* error) {
  std::string bytes;
  *error = ReadPrintFile(path, &bytes);
  return error->empty() ? KindOf(path, bytes, error) : FileKind::Unknown;
}

namespace {

// Linear light in 16 bits to 8-bit sRGB samples, encoded as libpng encodes
// its own 8-bit output (a gamma of 2.2), so that a 16-bit picture reads as
// its 8-bit copy would.
const std::vector<uint8_t>& SrgbFromLinear() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(65536);
    for (size_t i = 0; i < t.size(); ++i)
      t[i] = uint8_t(std::lround(std::pow(double(i) / 65535, 1 / 2.2) * 255));
    return t;
  }();
  return table;
}

uint32_t BigEndian32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// The resolution a PNG's pHYs chunk names in pixels a metre; it stands before
// the picture data. A chunk that names only the pixels' shape (unit 0) names
// no resolution.
void PngResolution(std::string_view bytes, Image* image) {
  size_t at = 8;  // past the signature
  while (at <= bytes.size() && bytes.size() - at >= 12) {
    const uint32_t length = BigEndian32(bytes.data() + at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IDAT" || type == "IEND" || length > bytes.size() - at - 12) return;
    if (type == "pHYs") {
      if (length != 9) return;
      const uint32_t x = BigEndian32(bytes.data() + at + 8);
      const uint32_t y = BigEndian32(bytes.data() + at + 12);
      if (bytes[at + 16] == 1 && x > 0 && y > 0) {
        image->xDpi = x * 0.0254;
        image->yDpi = y * 0.0254;
      }
      return;
    }
    at += 12 + size_t(length);
  }
}

}  // namespace

std::string DecodePng(const std::string& path, std::string_view bytes, Image* image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return path + ": not a readable PNG picture (" + png.message + ")";
  if (uint64_t(png.width) * png.height > kMaxPixels || png.width == 0 || png.height == 0) {
    png_image_free(&png);
    return path + ": picture too large";
  }
  image->width = int(png.width);
  image->height = int(png.height);
  image->xDpi = image->yDpi = 0;
  PngResolution(bytes, image);
  const size_t pixels = size_t(png.width) * png.height;
  if (png.format & PNG_FORMAT_FLAG_LINEAR) {
    // 16-bit samples are read as linear light and encoded here: libpng's own
    // 8-bit reading of such a file fills the rows of an interlaced one wrongly.
    // The colours come premultiplied by their alpha, so white shows through.
    png.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
    std::vector<uint16_t> linear(size_t(PNG_IMAGE_SIZE(png)) / 2, 0);
    if (!png_image_finish_read(&png, nullptr, linear.data(), 0, nullptr)) {
      std::string msg = png.message;
      png_image_free(&png);
      return path + ": damaged PNG picture (" + msg + ")";
    }
    const std::vector<uint8_t>& srgb = SrgbFromLinear();
    image->rgb.assign(pixels * 3, 0);
    for (size_t i = 0; i < pixels; ++i) {
      const uint16_t* p = &linear[4 * i];
      const unsigned clear = 65535u - p[3];
      for (int c = 0; c < 3; ++c)
        image->rgb[3 * i + c] = srgb[std::min(65535u, unsigned(p[c]) + clear)];
    }
    return "";
  }
  png.format = PNG_FORMAT_RGB;
  image->rgb.assign(size_t(PNG_IMAGE_SIZE(png)), 0);
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&png, &white, image->rgb.data(), 0, nullptr)) {
    std::string msg = png.message;
    png_image_free(&png);
    return path + ": damaged PNG picture (" + msg + ")";
  }
  return "";
}

std::string ReadPng(const std::string& path, Image* image) {
  std::string bytes;
  const std::string err = ReadPrintFile(path, &bytes);
  return err.empty() ? DecodePng(path, bytes, image) : err;
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool cut = false;  // the data end early: a truncated or damaged file
  // One row of four-ink pixels; kept here, in memory the decoder can reach,
  // so that it is freed whichever way the decoding ends.
  std::vector<uint8_t> inks;
};
void OnJpegError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  e->mgr.format_message(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// What the decoder refused when the picture is sound but of a kind it does
// not read; empty for damage.
std::string Unsupported(const jpeg_error_mgr& mgr) {
  const int value = mgr.msg_parm.i[0];
  switch (mgr.msg_code) {
    case JERR_BAD_PRECISION:
      return std::to_string(value) +
             "-bit JPEG pictures are not supported (save it with 8 bits a sample, or as PNG)";
    case JERR_SOF_UNSUPPORTED:
      // Lossless processes end in 3 (0xC3, 0xC7, 0xCB, 0xCF); the others are hierarchical.
      return std::string((value & 3) == 3 ? "lossless" : "hierarchical") +
             " JPEG pictures are not supported (save it as a baseline or progressive JPEG, "
             "or as PNG)";
    case JERR_ARITH_NOTIMPL:
      return "arithmetic-coded JPEG pictures are not supported";
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
      return "JPEG pictures of this colour space are not supported";
    case JERR_NOT_COMPILED:
      return "this JPEG picture uses a feature that is not supported";
    default:
      return "";
  }
}

// Warnings of data that end before the picture does stop the picture; other
// warnings are only counted.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  if (level >= 0) return;
  ++e->mgr.num_warnings;
  const int code = e->mgr.msg_code;
  if (!e->cut && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
    e->cut = true;
    e->mgr.format_message(cinfo, e->message);
  }
}

// Four-ink pixels to RGB. Pictures with the Adobe marker store their inks
// inverted (255 is no ink), as the programs that write them do.
void InksToRgb(const uint8_t* cmyk, int width, bool inverted, uint8_t* rgb) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = cmyk + 4 * x;
    const unsigned k = inverted ? p[3] : 255u - p[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? p[c] : 255u - p[c];
      rgb[3 * x + c] = uint8_t((v * k + 127) / 255);
    }
  }
}

}  // namespace

std::string DecodeJpeg(const std::string& path, std::string_view bytes, Image* image) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.emit_message = OnJpegMessage;
  // The decoder and the rows are made before the jump point so the jump can
  // free them; nothing with a destructor lives between setjmp and longjmp.
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.jump)) {
    const std::string unsupported = Unsupported(err.mgr);
    jpeg_destroy_decompress(&cinfo);
    if (!unsupported.empty()) return path + ": " + unsupported;
    return path + ": damaged JPEG picture (" + err.message + ")";
  }
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  // Refused before the decoder sizes its buffers by the header: a
  // progressive picture holds the whole image's coefficients.
  if (uint64_t(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return path + ": picture too large or of an unusual colour space";
  }
  const bool fourInks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = fourInks ? JCS_CMYK : JCS_RGB;
  ExifFacts exif;
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
        std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      exif = ReadExif(m->data, m->data_length);
      break;  // the first EXIF block; other APP1 markers (XMP) say nothing here
    }
  jpeg_start_decompress(&cinfo);
  if (uint64_t(cinfo.output_width) * cinfo.output_height > kMaxPixels ||
      cinfo.output_components != (fourInks ? 4 : 3)) {
    jpeg_destroy_decompress(&cinfo);
    return path + ": picture too large or of an unusual colour space";
  }
  image->width = int(cinfo.output_width);
  image->height = int(cinfo.output_height);
  // The JFIF density when it names a unit (1 inches, 2 centimetres), else EXIF's.
  const double perInch = cinfo.density_unit == 1 ? 1 : cinfo.density_unit == 2 ? 2.54 : 0;
  if (cinfo.saw_JFIF_marker && perInch > 0 && cinfo.X_density > 0 && cinfo.Y_density > 0) {
    image->xDpi = cinfo.X_density * perInch;
    image->yDpi = cinfo.Y_density * perInch;
  } else {
    image->xDpi = exif.xDpi;
    image->yDpi = exif.yDpi;
  }
  image->rgb.assign(size_t(image->width) * 3 * image->height, 0);
  if (fourInks) err.inks.assign(size_t(image->width) * 4, 0);
  while (cinfo.output_scanline < cinfo.output_height && !err.cut) {
    uint8_t* out = image->rgb.data() + size_t(cinfo.output_scanline) * image->width * 3;
    JSAMPROW row = fourInks ? err.inks.data() : out;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    if (fourInks) InksToRgb(err.inks.data(), image->width, cinfo.saw_Adobe_marker, out);
  }
  if (!err.cut) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (err.cut) {
    image->rgb.clear();
    return path + ": damaged JPEG picture (" + err.message + ")";
  }
  Orient(image, exif.orientation);
  return "";
}

std::string ReadJpeg(const std::string& path, Image* image) {
  std::string bytes;
  const std::string err = ReadPrintFile(path, &bytes);
  return err.empty() ? DecodeJpeg(path, bytes, image) : err;
}

}  // namespace vl::print
