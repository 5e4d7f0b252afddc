// The save-name dialog (IDD_SAVE_SETTINGS): the name of the settings to save
// and whether they carry paper, orientation and trays.
#pragma once

#include "model/devmode.h"
#include "platform/user/dialog/dialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/presets/presetlist.h"

// lParam of the dialog. OK stores the name in presetName and the check box
// in DriverSetting_Pinfof of dm; Cancel changes nothing.
struct PresetNameParams {
  const PresetList* list = nullptr;
  VLDEVMODE* dm = nullptr;
  HMODULE strings = nullptr;
  HFONT font = nullptr;
  WCHAR text[97] = {0};  // the edit's text as last changed
};

INT_PTR PresetNameDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
