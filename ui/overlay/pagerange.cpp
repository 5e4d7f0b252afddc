/*
 * Reads and writes the two number texts of an overlay: page ranges by way of a bit set, and form
 * numbers one at a time through a cursor. Normalizing a range parses it into the set and writes
 * the runs of set bits back, which sorts pages and merges duplicates and overlaps.
 */
#include "ui/overlay/pagerange.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kLastPage = 999;
constexpr int kMaxForm = 32767;

bool IsDigit(WCHAR c) {
  return c >= u'0' && c <= u'9';
}

void SetRange(PageSet* pages, int a, int b) {
  // A reversed range is accepted: 5-3 sets pages 3 to 5.
  if (a > b) std::swap(a, b);
  for (int p = a; p <= b; ++p) pages->set(size_t(p));
}

std::u16string Number(int n) {
  std::u16string s;
  for (char c : std::to_string(n)) s += char16_t(c);
  return s;
}

}  // namespace

// Fills a local set and hands it over only on success, so an error leaves the caller's set
// untouched. Empty or null text gives an empty set, and an open range such as 5- runs to 999.
int ParsePageRange(const WCHAR* text, PageSet* pages) {
  PageSet set;
  int pending = -1;     // a number not yet known to be a single page or a range start
  bool dash = false;    // a '-' follows pending
  bool closed = false;  // a range ended and no ',' came since
  for (const WCHAR* p = text ? text : u"";; ++p) {
    if (*p == u' ' || *p == u'\t') continue;
    if (IsDigit(*p)) {
      int n = 0;
      while (IsDigit(*p)) {
        // Capping at 1000 keeps long digit strings from overflowing while still marking them as
        // too large.
        n = std::min(n * 10 + int(*p - u'0'), kLastPage + 1);
        ++p;
      }
      // The digit loop stops one past the number; stepping back lets the outer loop see that
      // character.
      --p;
      if (n > kLastPage) return -2;
      if (dash) {
        SetRange(&set, pending, n);
        pending = -1;
        dash = false;
        closed = true;
      } else {
        if (pending >= 0) set.set(size_t(pending));
        pending = n;
        closed = false;
      }
    } else if (*p == u'-') {
      if (closed || dash || pending < 0) return -1;
      dash = true;
    } else if (*p == u',' || *p == 0) {
      if (dash)
        SetRange(&set, pending, kLastPage);
      else if (pending >= 0)
        set.set(size_t(pending));
      pending = -1;
      dash = false;
      closed = false;
      if (*p == 0) break;
    } else {
      return -1;
    }
  }
  if (pages) *pages = set;
  return 0;
}

int NormalizePageRange(WCHAR* text, size_t size) {
  PageSet pages;
  const int r = ParsePageRange(text, &pages);
  if (r != 0) return r;
  std::u16string out;
  // Starts at 1, so page 0 is dropped: 0,5,3-1,2 becomes 1-3,5.
  for (int p = 1; p <= kLastPage;) {
    if (!pages.test(size_t(p))) {
      ++p;
      continue;
    }
    int last = p;
    while (last < kLastPage && pages.test(size_t(last + 1))) ++last;
    if (!out.empty()) out += u',';
    out += Number(p);
    if (last > p) out += u'-' + Number(last);
    p = last + 1;
  }
  // A canonical form that would not fit is refused rather than cut.
  if (out.size() >= size) return -1;
  std::copy_n(out.c_str(), out.size(), text);
  text[out.size()] = 0;
  return 0;
}

// With 12,7 the calls return 12, 7 and then -1. On -2 the cursor stays at the offending character,
// so another call returns -2 again.
int ParseFormNumber(const WCHAR** cursor) {
  const WCHAR* p = *cursor;
  while (*p == u' ' || *p == u'\t' || *p == u',') ++p;
  *cursor = p;
  if (!*p) return -1;
  if (!IsDigit(*p)) return -2;
  int n = 0;
  while (IsDigit(*p)) {
    n = std::min(n * 10 + int(*p - u'0'), kMaxForm + 1);
    ++p;
  }
  *cursor = p;
  if (n > kMaxForm) return -3;
  return n;
}

// Text that does not fit is cut at size - 1 characters and terminated; with size 0 nothing is
// written.
void FormatFormNumbers(WCHAR* out, size_t size, const int* numbers, int count) {
  std::u16string s;
  for (int i = 0; i < count; ++i) s += Number(numbers[i]) + u",";
  if (!s.empty()) s.pop_back();
  if (size == 0) return;
  const size_t n = std::min(s.size(), size - 1);
  std::copy_n(s.c_str(), n, out);
  out[n] = 0;
}
