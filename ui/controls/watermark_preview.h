// The watermark preview: a thumbnail of the sheet with the watermark text
// turned, coloured, framed and placed as the watermark dialogs describe it.
// Lengths arrive in points; a non-zero wParam repaints after any message.
#pragma once

#include "platform/gdi/screen.h"
#include "platform/user/wm/message.h"
#include "ui/common/exports.h"

inline constexpr UINT WPM_SETPAPERSIZE = 0x1107;
inline constexpr UINT WPM_SETOFFSET = 0x1108;
inline constexpr UINT WPM_SETFONT = 0x1109;
inline constexpr UINT WPM_SETANGLE = 0x110A;
inline constexpr UINT WPM_SETFONTSIZE = 0x110B;
inline constexpr UINT WPM_SETCOLORPRESET = 0x110C;
inline constexpr UINT WPM_SETCOLOR = 0x110D;
inline constexpr UINT WPM_REALIZEPALETTE = 0x110E;
inline constexpr UINT WPM_SETTEXT = 0x110F;
inline constexpr UINT WPM_SETPLACEMENT = 0x1123;
inline constexpr UINT WPM_SETPAPERMARGIN = 0x1124;
inline constexpr UINT WPM_SETMODELMARGIN = 0x1125;
inline constexpr UINT WPM_SETBOXMODE = 0x1127;

// The text buffer of the control, terminator included.
inline constexpr int WATERMARK_TEXT_CHARS = 64;

VL_PROP_EXPORT LRESULT WatermarkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
