#include "model/kmstring.h"

namespace {

WCHAR Upper(WCHAR c) {
  return (c >= u'a' && c <= u'z') ? WCHAR(c - 32) : c;
}

}  // namespace

int lstrlenKm(const WCHAR* s) {
  if (!s) return 0;
  int n = 0;
  while (s[n]) ++n;
  return n;
}

int lstrcmpiKm(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return -1;
  for (;; ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return -1;
    if (*a == 0) return 0;
  }
}

int lmemcmpiKm(const void* a, const void* b, ULONG n) {
  auto* pa = static_cast<const signed char*>(a);
  auto* pb = static_cast<const signed char*>(b);
  for (ULONG i = 0; i < n; ++i) {
    if (pa[i] != pb[i]) return int(pa[i]) - int(pb[i]);
  }
  return 0;
}

void CopyStringW(WCHAR* dst, const WCHAR* src, ULONG count) {
  if (count == 0 || !dst) return;
  ULONG i = 0;
  if (src) {
    for (; i + 1 < count && src[i]; ++i) dst[i] = src[i];
  }
  for (; i < count; ++i) dst[i] = 0;
}

LONG MYABS(LONG value) {
  return value < 0 ? LONG(0u - ULONG(value)) : value;
}
