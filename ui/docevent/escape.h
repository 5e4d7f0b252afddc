// The private escapes the interface DLL sends the rendering driver, and the
// one way it sends them.
#pragma once

#include <string>

#include "platform/win/types.h"

struct HDC__;

namespace vl::ui {

inline constexpr int ESC_OSVERSION = 10200;
inline constexpr int ESC_ACCOUNTID = 11020;
inline constexpr int ESC_ACCOUNTUSERID = 11021;
inline constexpr int ESC_GETJOBID = 11023;
inline constexpr int ESC_ACCOUNTJOBNAME = 11024;
inline constexpr int ESC_ACCOUNTUSERNAME = 11025;
inline constexpr int ESC_AUXDOCUMENTNAME = 11030;
inline constexpr int ESC_AUXUSERNAME = 11031;
inline constexpr int ESC_AUXCOMPUTERNAME = 11032;
inline constexpr int ESC_AUXRECEPTIONTIME = 11033;
inline constexpr int ESC_AUXPORTNAME = 11034;
inline constexpr int ESC_COLORXFORM_IMAGE = 11040;
inline constexpr int ESC_GAMMA = 11044;
inline constexpr int ESC_GAMMA_FIRST = 11045;
inline constexpr int ESC_FIRSTPAGECOLORSET = 11046;
inline constexpr int ESC_PERMANENTOVERLAY = 11050;
inline constexpr int ESC_OVERLAYPARAMS = 11051;
inline constexpr int ESC_KEYCOMMAND = 11052;

// An escape with a 4-byte output buffer whose answer is not used.
void SendEscape(HDC__* hdc, int esc, const void* in, size_t cb);
inline void SendText(HDC__* hdc, int esc, const std::string& text) {
  SendEscape(hdc, esc, text.empty() ? nullptr : text.data(), text.size());
}
// ESC_GETJOBID: the driver's answer, the job ID it reports in *id.
int QueryJobId(HDC__* hdc, DWORD* id);
// ESC_OSVERSION with the ANSI version record.
void SendOSVersionEscape(HDC__* hdc);

}  // namespace vl::ui
