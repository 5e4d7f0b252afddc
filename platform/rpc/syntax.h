// Interface and transfer-syntax identifiers: a UUID with a major and minor
// version, the UUID kept in its little-endian wire form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rpc {

using Uuid = std::array<std::uint8_t, 16>;

struct SyntaxId {
  Uuid uuid{};
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  bool operator==(const SyntaxId&) const = default;
};

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in the wire form: the first three
// fields little-endian, the last eight bytes as written; nullopt when malformed.
std::optional<Uuid> ParseUuid(std::string_view text);

// NDR transfer syntax 8a885d04-1ceb-11c9-9fe8-08002b104860 version 2.0.
SyntaxId NdrTransferSyntax();

}  // namespace rpc
