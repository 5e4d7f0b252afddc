#include "platform/rpc/syntax.h"

namespace rpc {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Uuid> ParseUuid(std::string_view text) {
  // Field lengths in hex digits, and the order their bytes take on the wire.
  if (text.size() != 36) return std::nullopt;
  std::array<std::uint8_t, 16> raw{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    raw[n++] = std::uint8_t(hi << 4 | lo);
    i += 2;
  }
  // raw holds the bytes in reading order; time_low, time_mid and
  // time_hi_and_version go out little-endian.
  Uuid wire = raw;
  wire[0] = raw[3];
  wire[1] = raw[2];
  wire[2] = raw[1];
  wire[3] = raw[0];
  wire[4] = raw[5];
  wire[5] = raw[4];
  wire[6] = raw[7];
  wire[7] = raw[6];
  return wire;
}

SyntaxId NdrTransferSyntax() {
  return SyntaxId{*ParseUuid("8a885d04-1ceb-11c9-9fe8-08002b104860"), 2, 0};
}

}  // namespace rpc
