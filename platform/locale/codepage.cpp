// Code pages through iconv: which bytes of a code page are lead bytes, and
// the conversions between UTF-16 and a code page.
#include "platform/locale/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/locale/locale.h"

namespace {

// The Windows code pages offered, beside UTF-8.
constexpr UINT kCodePages[] = {874,  932,  936,  949,  950,  1250, 1251,
                               1252, 1253, 1254, 1255, 1256, 1257, 1258};

// A table is an array of these indexed by byte value; kLead and kUnassigned are told apart by the
// error iconv stops with.
enum ByteKind : BYTE { kSingle, kLead, kUnassigned };
using ByteKinds = std::array<BYTE, 256>;

// The code page's name for iconv, or empty when it is not offered.
std::string iconvName(UINT cp) {
  if (cp == CP_UTF8) return "UTF-8";
  for (UINT known : kCodePages)
    if (known == cp) return "CP" + std::to_string(cp);
  return {};
}

// CP_ACP is only a placeholder that iconvName does not know, so the public functions resolve it
// before anything else looks at the code page.
UINT resolve(UINT cp) {
  return cp == CP_ACP ? GetACP() : cp;
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  // The object owns the descriptor, and a copy would close it a second time.
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as -1 cast to iconv_t, not as null.
  bool ok() const { return cd_ != iconv_t(-1); }
  void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
  // Converts as much as it can; the errno of the stop, or 0 when all is done.
  int run(const char*& in, size_t& inLeft, std::string& out) {
    char buf[256];
    for (;;) {
      char* src = const_cast<char*>(in);
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &inLeft, &dst, &room);
      // errno is read straight after iconv, because the append below may allocate and change it.
      int err = r == size_t(-1) ? errno : 0;
      // A call that stops with an error may still have converted the characters before the stop,
      // so its output is kept in every case.
      out.append(buf, size_t(dst - buf));
      in = src;
      // E2BIG only means that buf is full. The input pointer and count have already moved on, so
      // the next round continues where this one stopped.
      if (err == E2BIG) continue;
      return err;
    }
  }

 private:
  iconv_t cd_;
};

// How each byte of a code page reads on its own: a character, the start of
// a two-byte one, or nothing.
const ByteKinds* kindsOf(UINT cp) {
  // The lock also covers building a table, so two threads never build the same one. Entries are
  // never erased and a map's nodes do not move, so the returned pointer stays good after the lock
  // is released.
  static std::mutex lock;
  static std::map<UINT, ByteKinds> known;
  std::lock_guard g(lock);
  auto it = known.find(cp);
  if (it != known.end()) return &it->second;
  const std::string name = iconvName(cp);
  if (name.empty() || cp == CP_UTF8) return nullptr;
  Iconv cd("UTF-16LE", name.c_str());
  if (!cd.ok()) return nullptr;
  ByteKinds kinds{};
  for (int b = 0; b < 256; ++b) {
    const char one = char(b);
    const char* in = &one;
    size_t left = 1;
    std::string out;
    const int err = cd.run(in, left, out);
    // With one byte of input, EINVAL means the character is incomplete, so more bytes must follow.
    // In 932, 'A' converts and is kSingle, while 0x81 waits for a second byte and is kLead.
    kinds[size_t(b)] = err == 0 ? kSingle : err == EINVAL ? kLead : kUnassigned;
    // The descriptor is shared by all 256 trials, so it goes back to its initial state before the
    // next byte.
    cd.reset();
  }
  return &known.emplace(cp, kinds).first->second;
}

bool singleByte(const ByteKinds& k) {
  for (BYTE kind : k)
    if (kind == kLead) return false;
  return true;
}

void putUnit(std::u16string& out, const std::string& utf16) {
  // The low byte comes first whatever the host's byte order: 0x42 0x30 becomes U+3042.
  for (size_t i = 0; i + 1 < utf16.size(); i += 2)
    out.push_back(char16_t(BYTE(utf16[i]) | BYTE(utf16[i + 1]) << 8));
}

// Bytes to UTF-16; false for a byte the code page cannot read, when strict.
bool decode(UINT cp, std::string_view text, std::u16string& out, bool strict) {
  const std::string name = iconvName(cp);
  Iconv cd("UTF-16LE", name.c_str());
  if (name.empty() || !cd.ok()) return false;
  const ByteKinds* kinds = cp == CP_UTF8 ? nullptr : kindsOf(cp);
  // UTF-8 has no table, so single is false for it and an unreadable byte becomes U+FFFD.
  const bool single = kinds && singleByte(*kinds);
  const char* in = text.data();
  size_t left = text.size();
  while (left > 0) {
    std::string units;
    const int err = cd.run(in, left, units);
    // The units before the stop go out first, so a replacement lands in its right place in the
    // text.
    putUnit(out, units);
    if (err == 0) break;
    const BYTE b = BYTE(*in);
    if (single && (*kinds)[b] == kUnassigned) {
      out.push_back(char16_t(b));  // an unassigned byte keeps its value
    } else {
      if (strict) return false;
      out.push_back(u'\uFFFD');
    }
    // The whole cut-off tail gets the one replacement added above: UTF-8 text ending in 0xE3 0x81
    // gives a single U+FFFD, not two.
    if (err == EINVAL) break;  // a character cut off at the end
    // Only the byte at the stop is skipped, and conversion resumes right behind it: in UTF-8, "A",
    // 0xFF, "B" gives A, U+FFFD, B.
    ++in;
    --left;
  }
  return true;
}

// UTF-16 to bytes; false for a lone surrogate, when strict (UTF-8 only).
bool encode(UINT cp, std::u16string_view text, std::string& out, const std::string& fallback,
            BOOL* usedFallback, bool strict) {
  const std::string name = iconvName(cp);
  Iconv cd(name.c_str(), "UTF-16LE");
  if (name.empty() || !cd.ok()) return false;
  const ByteKinds* kinds = cp == CP_UTF8 ? nullptr : kindsOf(cp);
  const bool single = kinds && singleByte(*kinds);
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // The units are laid out low byte first by hand to match the "UTF-16LE" given to iconv on any
    // host.
    bytes[2 * i] = char(text[i] & 0xFF);
    bytes[2 * i + 1] = char(text[i] >> 8);
  }
  const char* in = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const int err = cd.run(in, left, out);
    if (err == 0) break;
    // iconv leaves in at the first unit it could not convert, so the byte offset halved is its
    // index: offset 6 is text[3].
    const size_t at = size_t(in - bytes.data()) / 2;
    const char16_t c = text[at];
    // A surrogate pair is one character, so it gets one fallback and both its units, 4 bytes, are
    // skipped. A lone surrogate takes 2.
    const bool pair = c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() &&
                      text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
    if (cp == CP_UTF8) {
      if (strict) return false;
      out += "\xEF\xBF\xBD";
    } else if (single && c >= 0x80 && c <= 0xFF && (*kinds)[c] == kUnassigned) {
      // This mirrors decode, so an unassigned byte survives a round trip: where 0x81 is unassigned
      // it decodes to U+0081 and comes back here as 0x81, without counting as a use of the default
      // character.
      out.push_back(char(c));  // the control character of an unassigned byte
    } else {
      out += fallback;
      if (usedFallback) *usedFallback = TRUE;
    }
    const size_t skip = pair ? 4 : 2;
    in += std::min(skip, left);
    left -= std::min(skip, left);
  }
  return true;
}

}  // namespace

UINT GetACP() {
  return locale::AnsiCodePage(GetUserDefaultLCID());
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
  const ByteKinds* kinds = kindsOf(resolve(codePage));
  // A code page without a table, UTF-8 included, has no lead bytes and gives FALSE.
  return kinds && (*kinds)[testChar] == kLead;
}

BOOL IsDBCSLeadByte(BYTE testChar) {
  return IsDBCSLeadByteEx(CP_ACP, testChar);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int bytes, LPWSTR wide,
                        int chars) {
  const UINT cp = resolve(codePage);
  if (!multiByte || bytes == 0 || bytes < -1 || chars < 0 || (chars > 0 && !wide) ||
      iconvName(cp).empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD allowed =
      cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;
  if (flags & ~allowed) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // With -1 the terminator is converted and counted too, so "ab" gives 3. With an explicit length
  // no terminator is added to the output.
  const size_t n = bytes < 0 ? std::strlen(multiByte) + 1 : size_t(bytes);
  std::u16string out;
  if (!decode(cp, std::string_view(multiByte, n), out, flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // The size query comes after the full conversion, so it is exact and fails on the same bad input
  // as a real call.
  if (chars == 0) return int(out.size());
  if (out.size() > size_t(chars)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(wide, out.data(), out.size() * sizeof(WCHAR));
  return int(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int chars, LPSTR multiByte,
                        int bytes, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  const UINT cp = resolve(codePage);
  const bool utf8 = cp == CP_UTF8;
  if (!wide || chars == 0 || chars < -1 || bytes < 0 || (bytes > 0 && !multiByte) ||
      iconvName(cp).empty() || (utf8 && (defaultChar || usedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD allowed = utf8 ? WC_ERR_INVALID_CHARS
                             : WC_COMPOSITECHECK | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS | 0x10 |
                                   0x20;  // with WC_DISCARDNS and WC_SEPCHARS
  if (flags & ~allowed) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t n = 0;
  if (chars < 0) {
    while (wide[n]) ++n;
    ++n;
  } else {
    n = size_t(chars);
  }
  std::string fallback = "?";
  if (defaultChar && defaultChar[0]) {
    // Two bytes are taken only when the first is a lead byte and the second is not the terminator;
    // anything after the first character is ignored.
    const bool lead = defaultChar[1] && IsDBCSLeadByteEx(cp, BYTE(defaultChar[0]));
    fallback.assign(defaultChar, lead ? 2 : 1);
  }
  // Cleared before the conversion, so the flag reads FALSE if the call fails later; the real
  // answer is stored only once the output is known to fit.
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  std::string out;
  BOOL used = FALSE;
  if (!encode(cp, std::u16string_view(wide, n), out, fallback, &used,
              flags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (bytes > 0 && out.size() > size_t(bytes)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A size query reaches this line as well and so also reports whether the default character would
  // be used.
  if (usedDefaultChar) *usedDefaultChar = used;
  if (bytes > 0) std::memcpy(multiByte, out.data(), out.size());
  return int(out.size());
}

namespace locale {

std::string ToCodePage(UINT codePage, std::u16string_view text) {
  std::string out;
  if (!encode(resolve(codePage), text, out, "?", nullptr, false)) out.clear();
  return out;
}

std::u16string FromCodePage(UINT codePage, std::string_view text) {
  std::u16string out;
  if (!decode(resolve(codePage), text, out, false)) out.clear();
  return out;
}

size_t WholeCharacters(UINT codePage, std::string_view text, size_t limit) {
  // Resolved once here, so the user's locale is not looked up again for each byte.
  const UINT cp = resolve(codePage);
  const size_t end = std::min(limit, text.size());
  size_t i = 0;
  while (i < end) {
    const size_t len = IsDBCSLeadByteEx(cp, BYTE(text[i])) ? 2 : 1;
    // In 932, the bytes 0x41 0x82 0xA0 with a limit of 2 give 1, because the character starting at
    // 0x82 would end at 3. A lead byte that ends the text is left out likewise.
    if (i + len > end) break;
    i += len;
  }
  return i;
}

}  // namespace locale
