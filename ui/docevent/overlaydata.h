// The permanent overlay, its parameters and the key command: read from the
// language resource files and sent by escape. One way for the document
// events and for an application's own job set-up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/win/types.h"

struct HDC__;

namespace vl::ui {

// Bitmap 420 of the dialog DLL without a file header: the DIB header, its
// colours and the rows it claims. Nothing when it is missing, or when its
// header claims more than the resource holds.
std::optional<std::vector<BYTE>> OverlayBitmap(HMODULE dialogs);
// Strings 11500 and 11501 of the string DLL as numbers.
std::array<int32_t, 2> OverlayParams(HMODULE strings);
// 1 when string 11502 of the string DLL is "KeyCommandEnable", else 0.
DWORD KeyCommand(HMODULE strings);

// 11050, 11051 and 11052, each with no output buffer; ExtEscape's result.
int SendOverlayBitmap(HDC__* hdc, std::span<const BYTE> dib);
int SendOverlayParamsEscape(HDC__* hdc, const std::array<int32_t, 2>& params);
int SendKeyCommandEscape(HDC__* hdc, DWORD on);

}  // namespace vl::ui
