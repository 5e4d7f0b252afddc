// Conversion and cleaning of the job texts.
#include "ui/docevent/jobtext.h"

#include "platform/locale/codepage.h"
#include "platform/win/types.h"
#include "platform/win/wstr.h"

namespace vl::ui {
namespace {

constexpr size_t kJobTextChars = 64;
constexpr size_t kAccountBytes = 80;
constexpr size_t kUserIdBytes = 83;  // of the record's 84, with the NUL

// At most count UTF-16 units, without a high surrogate cut from its pair.
std::u16string_view Head(std::u16string_view s, size_t count) {
  if (s.size() <= count) return s;
  s = s.substr(0, count);
  if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.remove_suffix(1);
  return s;
}

// The length of s without a UTF-8 sequence left incomplete at its end.
size_t CompleteUtf8(const std::string& s) {
  const size_t n = s.size();
  size_t i = n;
  while (i > 0 && (BYTE(s[i - 1]) & 0xC0) == 0x80 && n - i < 3) --i;
  if (i == 0) return n;
  const BYTE lead = BYTE(s[i - 1]);
  const size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return n - (i - 1) < want ? i - 1 : n;
}

bool IsControl(BYTE b) {
  return b < 0x20 || b == 0x7F;
}

// A lead byte and the byte after it form a character of the ANSI code page.
bool IsPair(std::string_view bytes, size_t at) {
  if (at + 1 >= bytes.size()) return false;
  WCHAR c[2];
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data() + at, 2, c, 2) == 1;
}

}  // namespace

std::string ConvertJobText(std::u16string_view text, size_t size, bool japan,
                           bool dropLeadingBackslashes) {
  const std::u16string_view in = Head(text, kJobTextChars);
  const std::string bytes = japan ? locale::ToCodePage(CP_ACP, in) : wstr::ToUtf8(in);
  std::string out;
  const size_t limit = size ? size - 1 : 0;
  size_t i = 0;
  if (dropLeadingBackslashes)
    for (int k = 0; k < 2 && i < bytes.size() && bytes[i] == '\\'; ++k) ++i;
  bool cut = false;
  for (; i < bytes.size(); ++i) {
    const BYTE b = BYTE(bytes[i]);
    if (b == 0) break;
    if (japan && IsDBCSLeadByte(b)) {
      // A two-byte character goes whole, its second byte as it is (it may
      // be a backslash); without a valid second byte the text ends.
      if (!IsPair(bytes, i)) break;
      if (out.size() + 2 > limit) break;
      out.append(bytes, i, 2);
      ++i;
      continue;
    }
    const size_t need = b == '\\' ? 2 : 1;
    if (out.size() + need > limit) {
      cut = true;
      break;
    }
    if (b == '\\')
      out += "\\\\";
    else if (IsControl(b) || b == '"')
      out += ' ';
    else
      out += char(b);
  }
  if (cut && !japan) out.resize(CompleteUtf8(out));
  return out;
}

std::string AccountText(std::u16string_view text) {
  return AccountTextRule(locale::ToCodePage(CP_ACP, Head(text, kAccountBytes)));
}

std::string AccountTextRule(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < kAccountBytes; ++i) {
    const BYTE b = BYTE(bytes[i]);
    if (IsDBCSLeadByte(b)) {
      // The pair must be whole within the 80 bytes and valid, else the text
      // ends before it.
      if (i + 1 >= kAccountBytes || !IsPair(bytes, i)) break;
      out.append(bytes, i, 2);
      ++i;
    } else if (b == '\t') {
      out += '\t';
    } else if (IsControl(b)) {
      break;
    } else {
      out += b == '"' ? ' ' : char(b);
    }
  }
  return out;
}

std::string AccountUserIdText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < kUserIdBytes && text[i] != 0; ++i) {
    const BYTE b = BYTE(text[i]);
    out += IsControl(b) || b == '"' ? ' ' : char(b);
  }
  return out;
}

}  // namespace vl::ui
