// One watermark of the user's list: a text with its font, size, angle,
// colour, placement and offset, kept in the settings INI under a key
// "W%07lu". The list of a sheet holds them as handle-list elements.
#pragma once

#include <cstddef>

#include "platform/win/types.h"
#include "ui/handlelist/handlelist.h"

inline constexpr int WM_KEY_CHARS = 64;
inline constexpr int WM_FONT_CHARS = 32;
inline constexpr int WM_TEXT_CHARS = 64;  // at most 63 characters, never a comma

// Limits of the fields.
inline constexpr int WM_SIZE_MIN = 1, WM_SIZE_MAX = 600, WM_SIZE_DEFAULT = 72;
inline constexpr int WM_ANGLE_MIN = -180, WM_ANGLE_MAX = 180, WM_ANGLE_DEFAULT = 45;
inline constexpr int WM_OFFSET_MIN = -1000, WM_OFFSET_MAX = 1000;
inline constexpr DWORD WM_COLOR_MAX = 0xFFFFFF;
inline constexpr int WM_PLACEMENT_CENTRE = 3;

// The list shows the none entry and at most this many stored watermarks
// before New is refused.
inline constexpr DWORD WM_STORED_MAX = 16;

struct WATERMARKINFO {
  HandleListLinks links;  // owned by the list; never copied over an element
  WORD wFontSize;         // points, 1..600
  SHORT wAngle;           // degrees, -180..180
  DWORD dwColor;          // COLORREF, at most 0xFFFFFF
  LONG xOffset;           // -1000..1000
  LONG yOffset;
  WCHAR szKey[WM_KEY_CHARS];  // "W%07lu"; empty for the none entry and a record not yet stored
  WCHAR szFont[WM_FONT_CHARS];
  WCHAR szFont2[WM_FONT_CHARS];  // reserved, always empty
  WCHAR szText[WM_TEXT_CHARS];
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfCharSet;
  BYTE reserved[2];
  LONG lReserved;  // 300 in a default record
  SHORT BasePos;   // placement 0..6
  SHORT Trim;      // box mode 0..3
};

// The part of a record that is copied between the working record and the
// list's elements: everything after the links.
inline constexpr size_t WM_PAYLOAD_OFFSET = offsetof(WATERMARKINFO, wFontSize);
inline constexpr size_t WM_PAYLOAD_SIZE = sizeof(WATERMARKINFO) - WM_PAYLOAD_OFFSET;
