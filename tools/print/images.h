// Pictures read into top-to-bottom 24-bit RGB rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::print {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * 3 bytes per row, top row first
};

enum class FileKind { Png, Jpeg, Text, Unknown };
// From the file's first bytes: PNG and JPEG signatures, else text when the
// bytes hold no NUL.
FileKind DetectKind(const std::string& path, std::string* error);

// Empty string on success, else what went wrong.
std::string ReadPng(const std::string& path, Image* image);
std::string ReadJpeg(const std::string& path, Image* image);

}  // namespace vl::print
