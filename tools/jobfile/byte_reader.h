// Bounds-checked reading of a job file's bytes, shared by the PJL and block
// readers; a failure carries the offset, what was expected and what was found.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/jobfile/job.h"

namespace vl::jobfile::detail {

inline constexpr size_t kUelSize = sizeof(kUel) - 1;
inline constexpr std::string_view kUelLine = "\x1b%-12345X@PJL\r\n";

struct Failure {
  ParseError error;
};

class ByteReader {
 public:
  explicit ByteReader(const std::vector<uint8_t>& bytes) : b_(bytes) {}

  [[noreturn]] void fail(size_t offset, std::string expected) const {
    throw Failure{ParseError{offset, std::move(expected), describe(offset)}};
  }

  // What stands at offset: text in quotes when it reads as text, else hex bytes.
  std::string describe(size_t offset) const {
    if (offset >= b_.size()) return "end of file";
    size_t printable = 0;
    while (offset + printable < b_.size() && printable < 32 && b_[offset + printable] >= 0x20 &&
           b_[offset + printable] < 0x7F) {
      ++printable;
    }
    if (printable >= 4) {
      std::string s = "\"";
      s.append(b_.begin() + static_cast<std::ptrdiff_t>(offset),
               b_.begin() + static_cast<std::ptrdiff_t>(offset + printable));
      return s + (printable == 32 ? "...\"" : "\"");
    }
    std::string s;
    const size_t n = std::min<size_t>(8, b_.size() - offset);
    for (size_t i = 0; i < n; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", b_[offset + i]);
      if (i) s += ' ';
      s += hex;
    }
    if (offset + n < b_.size()) s += " ...";
    return s;
  }

  bool has(size_t offset, size_t n) const { return offset <= b_.size() && b_.size() - offset >= n; }

  uint32_t be32(size_t offset) const {
    return uint32_t(b_[offset]) << 24 | uint32_t(b_[offset + 1]) << 16 |
           uint32_t(b_[offset + 2]) << 8 | uint32_t(b_[offset + 3]);
  }
  uint32_t le32(size_t offset) const {
    return uint32_t(b_[offset]) | uint32_t(b_[offset + 1]) << 8 | uint32_t(b_[offset + 2]) << 16 |
           uint32_t(b_[offset + 3]) << 24;
  }

  bool matches(size_t offset, std::string_view text) const {
    return has(offset, text.size()) && std::memcmp(&b_[offset], text.data(), text.size()) == 0;
  }
  bool isUel(size_t offset) const { return matches(offset, std::string_view(kUel, kUelSize)); }

  // One "@PJL" line ended by "\n"; the text carries no control characters.
  std::string readLine(size_t& p) const {
    const size_t start = p;
    if (!matches(p, "@PJL")) fail(p, "a \"@PJL\" line");
    while (p < b_.size() && b_[p] != '\n') {
      if (b_[p] < 0x20 || b_[p] == 0x7F)
        fail(p, "PJL text without control characters, ended by \"\\n\"");
      ++p;
    }
    if (p == b_.size()) fail(p, "\"\\n\" ending the PJL line at offset " + std::to_string(start));
    return text(start, p++);
  }

  std::string text(size_t from, size_t to) const {
    return std::string(b_.begin() + static_cast<std::ptrdiff_t>(from),
                       b_.begin() + static_cast<std::ptrdiff_t>(to));
  }

 protected:
  const std::vector<uint8_t>& b_;
};

}  // namespace vl::jobfile::detail
