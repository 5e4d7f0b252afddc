/*
 * Formats text into a caller's buffer with a small printf-like set of conversions. SPRINTF wraps
 * VSPRINTF, which walks the format and sends its output through Out, where text that does not fit
 * is dropped. The result is terminated whenever the buffer has room for a byte, and the return
 * value counts the characters stored, not those wanted.
 */
#include "render/pjl/format.h"

#include "render/trace.h"

namespace {

struct Out {
  char* p;
  SIZE_T size;
  SIZE_T n = 0;
  void Put(char c) {
    // Keeps the last byte free for the terminator.
    if (n + 1 < size) p[n++] = c;
  }
  void Put(const char* s) {
    while (s && *s) Put(*s++);
  }
};

// Decimal digits of v, most significant first, into a scratch buffer.
int Digits(ULONGLONG v, char* tmp) {
  int k = 0;
  do {
    tmp[k++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  return k;
}

void Decimal(Out& o, LONGLONG v, int width) {
  char tmp[24];
  bool neg = v < 0;
  // Negating as unsigned also handles the lowest value, which has no positive counterpart.
  ULONGLONG mag = neg ? ULONGLONG(0) - ULONGLONG(v) : ULONGLONG(v);
  int k = Digits(mag, tmp);
  if (neg) o.Put('-');
  // The sign counts towards the width: -5 in width 4 gives -005.
  for (int pad = width - k - (neg ? 1 : 0); pad > 0; --pad) o.Put('0');
  while (k) o.Put(tmp[--k]);
}

void Hex(Out& o, ULONG v) {
  char tmp[8];
  int k = 0;
  do {
    tmp[k++] = "0123456789ABCDEF"[v & 0xF];
    v >>= 4;
  } while (v);
  // Pads to two digits, so 10 prints as 0A.
  if (k < 2) tmp[k++] = '0';
  while (k) o.Put(tmp[--k]);
}

// 24.8 fixed point: integer part, then up to three rounded decimals.
void Fixed(Out& o, LONG v) {
  ULONG mag = ULONG(v);
  if (v < 0) {
    o.Put('-');
    mag = ULONG(0) - mag;
  }
  Decimal(o, LONGLONG(mag >> 8), 0);
  ULONG frac = mag & 0xFF;
  if (!frac) return;
  o.Put('.');
  // Rounds to thousandths: 128 gives 500, printed as .5 since the loop stops at trailing zeros.
  ULONG dec = (frac * 100000 / 256 + 50) / 100;
  for (ULONG div = 100; div; div /= 10) {
    o.Put(char('0' + dec / div % 10));
    dec %= div;
    if (!dec) break;
  }
}

}  // namespace

INT VSPRINTF(char* buffer, SIZE_T size, const char* format, va_list args) {
  if (!buffer || size == 0) return 0;
  Out o{buffer, size};
  int width = 0;
  for (const char* f = format ? format : ""; *f; ++f) {
    if (*f != '%') {
      o.Put(*f);
      continue;
    }
    ++f;
    while (*f >= '0' && *f <= '9') width = *f++ - '0';
    if (!*f) {
      DbgPrintMask(DEBUG_ERROR, "Invalid format specification\n");
      break;
    }
    switch (*f) {
      case 'd':
        Decimal(o, va_arg(args, int), width);
        break;
      // This letter is a whole conversion, so a following d would print as text.
      case 'l':
        Decimal(o, va_arg(args, LONG), 0);
        break;
      case 'u':
        Decimal(o, va_arg(args, unsigned), 0);
        break;
      case 'x':
      case 'X':
        Hex(o, va_arg(args, unsigned));
        break;
      case 'b':
        o.Put(va_arg(args, int) ? "true" : "false");
        break;
      case 'c':
        o.Put(char(va_arg(args, int)));
        break;
      case 's':
        o.Put(va_arg(args, const char*));
        break;
      case 'f':
        Fixed(o, va_arg(args, LONG));
        break;
      default:
        o.Put(*f);
        break;
    }
  }
  buffer[o.n] = '\0';
  return INT(o.n);
}

INT SPRINTF(char* buffer, SIZE_T size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  INT n = VSPRINTF(buffer, size, format, args);
  va_end(args);
  return n;
}
