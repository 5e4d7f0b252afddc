// The one way the interface DLL sends the rendering driver its private
// escapes; the codes are the driver's (render/escape/escape_codes.h).
#pragma once

#include <string>

#include "platform/win/types.h"
#include "render/escape/escape_codes.h"

struct HDC__;

namespace vl::ui {

// An escape with a 4-byte output buffer whose answer is not used.
void SendEscape(HDC__* hdc, ULONG esc, const void* in, size_t cb);
inline void SendText(HDC__* hdc, ULONG esc, const std::string& text) {
  SendEscape(hdc, esc, text.empty() ? nullptr : text.data(), text.size());
}
// An escape that passes no output buffer (the overlay and key command).
int SendEscapeNoOutput(HDC__* hdc, ULONG esc, const void* in, size_t cb);
// ESC_GETJOBID: the driver's answer, the job ID it reports in *id.
int QueryJobId(HDC__* hdc, DWORD* id);
// ESC_OSVERSION with the ANSI version record.
void SendOSVersionEscape(HDC__* hdc);

}  // namespace vl::ui
