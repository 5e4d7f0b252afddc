// NDR 2.0 marshalling in the little-endian representation: primitives
// aligned to their size from the start of the stub data, and pipes of char
// as chunks (an unsigned long count, then that many bytes) ended by an
// empty chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rpc::ndr {

using View = std::span<const std::uint8_t>;

// Reads stub data; a read past the end fails and leaves the reader failed.
class Reader {
 public:
  explicit Reader(View stub) : stub_(stub) {}
  bool Long(std::int32_t& v);
  bool UnsignedLong(std::uint32_t& v);
  bool Bytes(std::size_t n, View& out);
  bool Align(std::size_t n);
  std::size_t Offset() const { return pos_; }
  std::size_t Remaining() const { return stub_.size() - pos_; }

 private:
  View stub_;
  std::size_t pos_ = 0;
};

class Writer {
 public:
  void Long(std::int32_t v) { UnsignedLong(std::uint32_t(v)); }
  void UnsignedLong(std::uint32_t v);
  void Bytes(View v);
  void Align(std::size_t n);
  const std::vector<std::uint8_t>& Data() const { return out_; }
  std::size_t Size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t> out_;
};

// A received pipe of char: the chunks in order, each a view into the stub
// data. Read() takes them from the reader up to and with the empty chunk.
class CharPipeIn {
 public:
  bool Read(Reader& in);
  // Copies up to room bytes of what is left into buf and returns how many;
  // a chunk longer than room is handed out over several pulls. 0 means the
  // pipe is exhausted (or room is 0).
  std::uint32_t Pull(std::uint8_t* buf, std::uint32_t room);
  std::size_t TotalBytes() const;

 private:
  std::vector<View> chunks_;
  std::size_t chunk_ = 0;
  std::size_t offset_ = 0;
};

// A pipe of char being sent: every Push writes one chunk, an empty Push ends
// the pipe. Pushes beyond limit bytes of stub data, or after the end, are
// refused and mark the pipe broken.
class CharPipeOut {
 public:
  CharPipeOut(Writer& out, std::size_t limit) : out_(out), limit_(limit) {}
  void Push(const std::uint8_t* buf, std::uint32_t count);
  bool Ended() const { return ended_; }
  bool Broken() const { return broken_; }

 private:
  Writer& out_;
  std::size_t limit_;
  bool ended_ = false;
  bool broken_ = false;
};

}  // namespace rpc::ndr
