// Pictures read into top-to-bottom 24-bit RGB rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::print {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * 3 bytes per row, top row first
  // The resolution the file names (PNG pHYs, JPEG JFIF density or EXIF),
  // in pixels an inch across and down; 0 when it names none.
  double xDpi = 0, yDpi = 0;
};

enum class FileKind { Png, Jpeg, Text, Unknown };

// A file to print read whole (regular files, pipes and devices, up to 128 MB);
// empty string on success, else what went wrong in the system's words.
std::string ReadPrintFile(const std::string& path, std::string* bytes);

// From the file's first bytes: PNG and JPEG signatures, else text when the
// bytes hold no NUL or start with a UTF-16 byte-order mark. path names the
// file in messages and by its extension.
FileKind KindOf(const std::string& path, std::string_view bytes, std::string* error);
FileKind DetectKind(const std::string& path, std::string* error);

// A picture from a file's bytes; path names it in messages. Empty string on
// success, else what went wrong.
std::string DecodePng(const std::string& path, std::string_view bytes, Image* image);
std::string DecodeJpeg(const std::string& path, std::string_view bytes, Image* image);
// The same, reading the file first.
std::string ReadPng(const std::string& path, Image* image);
std::string ReadJpeg(const std::string& path, Image* image);

}  // namespace vl::print
