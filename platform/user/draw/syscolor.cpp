// The system colours: a plain grey scheme whose colours are all among the
// static colours of the 256-colour palette, and a stock brush of each.
#include <array>
#include <mutex>

#include "platform/user/draw/draw.h"

namespace {

constexpr int kColors = COLOR_INFOBK + 1;

constexpr std::array<COLORREF, kColors> kScheme = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
};

}  // namespace

extern "C" {

DWORD GetSysColor(int nIndex) {
  return nIndex >= 0 && nIndex < kColors ? kScheme[size_t(nIndex)] : 0;
}

HBRUSH GetSysColorBrush(int nIndex) {
  static std::array<HBRUSH, kColors> brushes = [] {
    std::array<HBRUSH, kColors> b{};
    for (int i = 0; i < kColors; ++i) b[size_t(i)] = gdi::CreateStockSolidBrush(kScheme[size_t(i)]);
    return b;
  }();
  return nIndex >= 0 && nIndex < kColors ? brushes[size_t(nIndex)] : nullptr;
}

}  // extern "C"
