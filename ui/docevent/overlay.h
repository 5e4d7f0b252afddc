// The permanent-overlay and key-command escapes of models that have them.
#pragma once

#include <string>

#include "platform/win/types.h"

struct HDC__;

namespace vl::ui {

// Each returns ExtEscape's result, 0 when its resource DLL is missing.
int SendPermanentOverlay(HDC__* hdc, const std::u16string& model);
int SendOverlayParams(HDC__* hdc, const std::u16string& model);
int SendKeyCommand(HDC__* hdc, const std::u16string& model);

// The job set-up's overlay step: on models with the permanent-overlay flag,
// the overlay unless the printer data switches it off, then the key command
// likewise.
void SendOverlayStep(HANDLE printer, HDC__* hdc, const std::u16string& model);

}  // namespace vl::ui
