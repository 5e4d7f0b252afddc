// DrawTextW: text laid out in a rectangle, in lines (broken at line breaks,
// or at spaces to fit the width with DT_WORDBREAK), aligned, with "&"
// prefixes underlined, tabs expanded and an ellipsis for text that does
// not fit; DT_CALCRECT only measures.
#include <string>
#include <vector>

#include "platform/user/draw/draw.h"

namespace {

constexpr size_t kMaxText = 0x10000;

struct Line {
  std::u16string text;
  int underline = -1;  // the index of the prefixed character, or -1
};

LONG widthOf(HDC hdc, const std::u16string& s) {
  SIZE sz{};
  if (s.empty() || !GetTextExtentPoint32W(hdc, s.data(), int(s.size()), &sz)) return 0;
  return sz.cx;
}

// Prefix marks out: "&x" underlines x, "&&" is one "&".
Line stripPrefix(const std::u16string& s, bool keepMark) {
  Line l;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != u'&' && keepMark && l.underline < 0) l.underline = int(l.text.size());
    } else if (s[i] == u'&') {
      continue;
    }
    l.text += s[i];
  }
  return l;
}

std::u16string expandTabs(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    do out += u' ';
    while (out.size() % 8);
  }
  return out;
}

// Breaks a paragraph at spaces so every line fits width (a word wider than
// width stays whole on its own line).
std::vector<std::u16string> wrap(HDC hdc, const std::u16string& para, LONG width) {
  std::vector<std::u16string> out;
  std::u16string line;
  size_t i = 0;
  while (i < para.size()) {
    size_t end = para.find(u' ', i);
    if (end == std::u16string::npos) end = para.size();
    std::u16string word = para.substr(i, end - i);
    std::u16string tryLine = line.empty() ? word : line + u' ' + word;
    if (!line.empty() && widthOf(hdc, tryLine) > width) {
      out.push_back(line);
      line = word;
    } else {
      line = tryLine;
    }
    i = end + 1;
  }
  out.push_back(line);
  return out;
}

std::u16string ellipsis(HDC hdc, std::u16string s, LONG width) {
  if (widthOf(hdc, s) <= width) return s;
  while (!s.empty() && widthOf(hdc, s + u"...") > width) s.pop_back();
  return s + u"...";
}

}  // namespace

extern "C" {

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, RECT* lprc, UINT format) {
  if (!lprc || (!lpchText && cchText != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = 0;
  if (cchText < 0) {
    while (lpchText[n] && n < kMaxText) ++n;
  } else {
    n = size_t(cchText);
  }
  if (n > kMaxText) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string text(lpchText ? lpchText : u"", n);
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(hdc, &tm)) return 0;
  const LONG lineHeight = tm.tmHeight;
  const LONG width = lprc->right - lprc->left;

  // Paragraphs, then lines.
  std::vector<std::u16string> paras;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n') one += c;
    paras.push_back(one);
  } else {
    std::u16string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') {
        paras.push_back(cur);
        cur.clear();
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      } else {
        cur += text[i];
      }
    }
    paras.push_back(cur);
  }
  std::vector<Line> lines;
  for (std::u16string p : paras) {
    if (format & DT_EXPANDTABS) p = expandTabs(p);
    std::vector<std::u16string> parts{p};
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      // Prefix marks take no room: wrap the text as shown, keep the marks.
      parts = wrap(hdc, p, width);
    }
    for (const std::u16string& part : parts) {
      Line l =
          (format & DT_NOPREFIX) ? Line{part, -1} : stripPrefix(part, !(format & DT_HIDEPREFIX));
      if (format & DT_END_ELLIPSIS) {
        std::u16string cut = ellipsis(hdc, l.text, width);
        if (cut != l.text) {
          l.text = cut;
          if (l.underline >= int(cut.size()) - 3) l.underline = -1;
        }
      }
      lines.push_back(l);
    }
  }
  LONG maxWidth = 0;
  for (const Line& l : lines) maxWidth = std::max(maxWidth, widthOf(hdc, l.text));
  const LONG total = lineHeight * LONG(lines.size());
  if (format & DT_CALCRECT) {
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || maxWidth > width)
      lprc->right = lprc->left + maxWidth;
    lprc->bottom = lprc->top + total;
    return int(total);
  }

  LONG y = lprc->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = lprc->bottom - lineHeight;
  }
  int saved = SaveDC(hdc);
  if (!(format & DT_NOCLIP))
    IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  for (const Line& l : lines) {
    LONG w = widthOf(hdc, l.text);
    LONG x = lprc->left;
    if (format & DT_CENTER)
      x = lprc->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = lprc->right - w;
    TextOutW(hdc, x, y, l.text.data(), int(l.text.size()));
    if (l.underline >= 0) {
      LONG ux = x + widthOf(hdc, l.text.substr(0, size_t(l.underline)));
      LONG uw = widthOf(hdc, l.text.substr(size_t(l.underline), 1));
      HBRUSH b = CreateSolidBrush(GetTextColor(hdc));
      RECT u{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2};
      FillRect(hdc, &u, b);
      DeleteObject(b);
    }
    y += lineHeight;
  }
  if (align != GDI_ERROR) SetTextAlign(hdc, align);
  if (saved) RestoreDC(hdc, saved);
  return int(y - lprc->top);
}

}  // extern "C"
