#include "model/kmini.h"

#include "model/kmstring.h"
#include "platform/eng/eng.h"

namespace {

constexpr ULONG kMaxPattern = 255;

// Builds prefix + text + suffix as multibyte text into out (at most 255 bytes).
ULONG MakePattern(char* out, char prefix, const WCHAR* text, char suffix) {
  ULONG n = 0;
  if (prefix) out[n++] = prefix;
  ULONG bytes = 0;
  ULONG chars = ULONG(lstrlenKm(text));
  EngUnicodeToMultiByteN(out + n, kMaxPattern - 1 - n, &bytes, const_cast<WCHAR*>(text),
                         chars * sizeof(WCHAR));
  n += bytes;
  if (n < kMaxPattern) out[n++] = suffix;
  return n;
}

bool IsLineEnd(BYTE c) {
  return c == '\r' || c == '\n';
}

// Index of the first byte behind the line that starts at i.
ULONG SkipLine(const BYTE* data, ULONG size, ULONG i) {
  while (i < size && !IsLineEnd(data[i])) ++i;
  return i;
}

bool StartsWith(const BYTE* data, ULONG size, ULONG i, const char* pattern, ULONG length) {
  return size - i >= length && lmemcmpiKm(data + i, pattern, length) == 0;
}

}  // namespace

DWORD GetPrivateProfileStringKm(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                                WCHAR* buffer, DWORD count, const WCHAR* fileName) {
  if (!buffer || count == 0) return 0;
  CopyStringW(buffer, defaultValue, count);
  DWORD result = DWORD(lstrlenKm(buffer));
  if (!section || !key || !fileName) return result;

  char header[kMaxPattern];
  char prefix[kMaxPattern];
  const ULONG headerLength = MakePattern(header, '[', section, ']');
  const ULONG prefixLength = MakePattern(prefix, 0, key, '=');

  HANDLE module = EngLoadModule(const_cast<WCHAR*>(fileName));
  if (!module) return result;
  ULONG size = 0;
  auto* data = static_cast<const BYTE*>(EngMapModule(module, &size));
  if (!data) {
    EngFreeModule(module);
    return result;
  }

  ULONG i = 0;
  bool inSection = false;
  while (i < size) {
    if (IsLineEnd(data[i])) {
      ++i;
      continue;
    }
    if (!inSection) {
      if (size - i < headerLength) break;
      inSection = StartsWith(data, size, i, header, headerLength);
      i = SkipLine(data, size, i);
      continue;
    }
    if (StartsWith(data, size, i, prefix, prefixLength)) {
      ULONG j = i + prefixLength;
      DWORD n = 0;
      while (j < size && !IsLineEnd(data[j]) && n + 1 < count) buffer[n++] = WCHAR(data[j++]);
      buffer[n] = 0;
      result = n;
      break;
    }
    i = SkipLine(data, size, i);
  }
  EngFreeModule(module);
  return result;
}

UINT GetPrivateProfileIntKm(const WCHAR* section, const WCHAR* key, INT /*defaultValue*/,
                            const WCHAR* fileName) {
  WCHAR value[256];
  GetPrivateProfileStringKm(section, key, u"0", value, 256, fileName);
  UINT v = 0;
  for (const WCHAR* p = value; *p >= u'0' && *p <= u'9'; ++p) v = v * 10 + UINT(*p - u'0');
  return v;
}
