#include "tools/print/images.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vl::print {

namespace {
// Pictures above this many pixels are refused before any row is allocated.
constexpr uint64_t kMaxPixels = 100'000'000;
}  // namespace

FileKind DetectKind(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return FileKind::Unknown;
  }
  char head[4096];
  in.read(head, sizeof head);
  const size_t n = size_t(in.gcount());
  if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return FileKind::Png;
  if (n >= 3 && std::memcmp(head, "\xff\xd8\xff", 3) == 0) return FileKind::Jpeg;
  if (std::memchr(head, 0, n) == nullptr) return FileKind::Text;
  *error = path + " is neither a PNG or JPEG picture nor a text file";
  return FileKind::Unknown;
}

std::string ReadPng(const std::string& path, Image* image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    return path + ": not a readable PNG picture (" + png.message + ")";
  if (uint64_t(png.width) * png.height > kMaxPixels || png.width == 0 || png.height == 0) {
    png_image_free(&png);
    return path + ": picture too large";
  }
  png.format = PNG_FORMAT_RGB;
  image->width = int(png.width);
  image->height = int(png.height);
  image->rgb.assign(size_t(PNG_IMAGE_SIZE(png)), 0);
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&png, &white, image->rgb.data(), 0, nullptr)) {
    std::string msg = png.message;
    png_image_free(&png);
    return path + ": damaged PNG picture (" + msg + ")";
  }
  return "";
}

namespace {
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};
void OnJpegError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  e->mgr.format_message(cinfo, e->message);
  std::longjmp(e->jump, 1);
}
}  // namespace

std::string ReadJpeg(const std::string& path, Image* image) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "cannot read " + path;
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  // The decoder is created before the jump point so the jump can destroy it;
  // nothing with a destructor lives between setjmp and longjmp.
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return path + ": damaged JPEG picture (" + err.message + ")";
  }
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (uint64_t(cinfo.output_width) * cinfo.output_height > kMaxPixels ||
      cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return path + ": picture too large or of an unusual colour space";
  }
  image->width = int(cinfo.output_width);
  image->height = int(cinfo.output_height);
  image->rgb.assign(size_t(image->width) * 3 * image->height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image->rgb.data() + size_t(cinfo.output_scanline) * image->width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return "";
}

}  // namespace vl::print
