// Bounds-checked reading of a job file's bytes, shared by the PJL and block
// readers; a failure carries the offset, what was expected and what was found.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// The bytes a reader checks: a buffer in memory, or a regular file read
// through a window of bounded size (read again where the reader goes back),
// so that checking a job never holds more than the window of it.
class ByteSource {
 public:
  static constexpr size_t kWindow = size_t(1) << 20;

  explicit ByteSource(const std::vector<uint8_t>& bytes)
      : data_(bytes.data()), size_(bytes.size()) {}
  // fd stays open for the source's life; size is the file's length.
  ByteSource(int fd, size_t size) : fd_(fd), size_(size) {}

  size_t size() const { return size_; }
  uint8_t operator[](size_t i) const {
    if (data_) return data_[i];
    if (i - base_ >= window_.size()) load(i);
    return window_[i - base_];
  }

 private:
  // The window that holds offset i, starting a little before it so that a
  // reader looking back a few bytes stays inside.
  void load(size_t i) const {
    if (i >= size_) throw Failure{ParseError{i, "a byte inside the job file", "end of file"}};
    base_ = i > kWindow / 16 ? i - kWindow / 16 : 0;
    const size_t n = std::min(kWindow, size_ - base_);
    window_.resize(n);
    size_t done = 0;
    while (done < n) {
      const ssize_t r = ::pread(fd_, window_.data() + done, n - done, off_t(base_ + done));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        window_.clear();
        const std::string why = r < 0 ? std::strerror(errno) : "the file became shorter";
        throw Failure{ParseError{base_ + done, "a readable job file", "a read error: " + why}};
      }
      done += size_t(r);
    }
  }

  const uint8_t* data_ = nullptr;
  int fd_ = -1;
  size_t size_ = 0;
  mutable size_t base_ = 0;
  mutable std::vector<uint8_t> window_;
};

class ByteReader {
 public:
  explicit ByteReader(const std::vector<uint8_t>& bytes) : b_(bytes) {}
  explicit ByteReader(const ByteSource& source) : b_(source) {}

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
      return "\"" + text(offset, offset + printable) + (printable == 32 ? "...\"" : "\"");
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
    if (!has(offset, text.size())) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (b_[offset + i] != uint8_t(text[i])) return false;
    return true;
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
    std::string s(to - from, '\0');
    for (size_t i = from; i < to; ++i) s[i - from] = char(b_[i]);
    return s;
  }

 protected:
  ByteSource b_;
};

}  // namespace vl::jobfile::detail
