// The characters of a text file to print, whatever encoding it comes in.
#pragma once

#include <string>
#include <string_view>

namespace vl::print {

// UTF-16 after its byte-order mark (little or big endian); UTF-8, without
// a byte-order mark it may start with; any other bytes (text that is not
// valid UTF-8) as Windows Latin-1, code page 1252, with the five bytes that
// page leaves undefined read as Latin-1.
std::u16string DecodeText(std::string_view bytes);

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, no
// code points above 0x10FFFF).
bool IsUtf8(std::string_view bytes);

}  // namespace vl::print
