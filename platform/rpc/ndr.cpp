#include "platform/rpc/ndr.h"

#include <algorithm>

namespace rpc::ndr {

bool Reader::Align(std::size_t n) {
  std::size_t pad = (n - pos_ % n) % n;
  if (pad > Remaining()) return false;
  pos_ += pad;
  return true;
}

bool Reader::UnsignedLong(std::uint32_t& v) {
  if (!Align(4) || Remaining() < 4) return false;
  v = std::uint32_t(stub_[pos_]) | std::uint32_t(stub_[pos_ + 1]) << 8 |
      std::uint32_t(stub_[pos_ + 2]) << 16 | std::uint32_t(stub_[pos_ + 3]) << 24;
  pos_ += 4;
  return true;
}

bool Reader::Long(std::int32_t& v) {
  std::uint32_t u = 0;
  if (!UnsignedLong(u)) return false;
  v = std::int32_t(u);
  return true;
}

bool Reader::Bytes(std::size_t n, View& out) {
  if (n > Remaining()) return false;
  out = stub_.subspan(pos_, n);
  pos_ += n;
  return true;
}

void Writer::Align(std::size_t n) {
  out_.resize(out_.size() + (n - out_.size() % n) % n, 0);
}

void Writer::UnsignedLong(std::uint32_t v) {
  Align(4);
  for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
}

void Writer::Bytes(View v) {
  out_.insert(out_.end(), v.begin(), v.end());
}

bool CharPipeIn::Read(Reader& in) {
  chunks_.clear();
  chunk_ = offset_ = 0;
  for (;;) {
    std::uint32_t count = 0;
    if (!in.UnsignedLong(count)) return false;
    if (count == 0) return true;
    View chunk;
    if (!in.Bytes(count, chunk)) return false;
    chunks_.push_back(chunk);
  }
}

std::uint32_t CharPipeIn::Pull(std::uint8_t* buf, std::uint32_t room) {
  if (room == 0 || chunk_ == chunks_.size()) return 0;
  View c = chunks_[chunk_];
  std::size_t n = std::min<std::size_t>(room, c.size() - offset_);
  std::copy_n(c.begin() + offset_, n, buf);
  offset_ += n;
  if (offset_ == c.size()) {
    ++chunk_;
    offset_ = 0;
  }
  return std::uint32_t(n);
}

std::size_t CharPipeIn::TotalBytes() const {
  std::size_t n = 0;
  for (View c : chunks_) n += c.size();
  return n;
}

void CharPipeOut::Push(const std::uint8_t* buf, std::uint32_t count) {
  if (ended_ || broken_) {
    broken_ = true;
    return;
  }
  std::size_t need = (4 - out_.Size() % 4) % 4 + 4 + std::size_t(count);
  if (out_.Size() + need > limit_ || (count != 0 && buf == nullptr)) {
    broken_ = true;
    return;
  }
  out_.UnsignedLong(count);
  if (count == 0) {
    ended_ = true;
    return;
  }
  out_.Bytes(View(buf, count));
}

}  // namespace rpc::ndr
