// The user colour settings of the model's CCM info file in the combo
// IDC_IMAGE_USER_SETTING: the [Color] settings first, then the [Gamma]
// settings, at most 100 of each.
#include <algorithm>

#include "model/ccmtables.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/wm/message.h"
#include "ui/pages/image/imageparts.h"

namespace vl::ui::image {
namespace {

constexpr int kMaxSettings = 100;

// Process-wide, as the page keeps them: one Image page open at a time.
struct UserColorSettings {
  bool present = false;
  SHORT colorIds[kMaxSettings] = {};
  SHORT gammaIds[kMaxSettings] = {};
  int colorCount = 0;
  int gammaCount = 0;
};
UserColorSettings g_settings;

using InfoFn = BOOL (*)(HANDLE, const WCHAR*, int, WCHAR*, DWORD, SHORT[]);

// Adds the settings of one section; returns how many were found.
int AddSettings(HWND combo, const SheetContext* c, const WCHAR* model, int count, InfoFn info,
                SHORT* ids, LPARAM firstItem) {
  int found = 0;
  SHORT byIndex[kMaxSettings] = {};  // the reader stores setting n's ID at [n]
  for (int n = 0; n < std::min(count, kMaxSettings); ++n) {
    WCHAR name[256] = {};
    if (!info(c->printer, model, n, name, 256, byIndex)) continue;
    ids[found] = byIndex[n];
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(name));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), firstItem + found);
    ++found;
  }
  return found;
}

}  // namespace

bool ModelHasUserColorSettings() {
  return g_settings.present;
}

void FillUserColorSettings(HWND page, SheetContext* c) {
  VLDEVMODEEX& ex = *c->ex;
  UserColorSettings& s = g_settings;
  HWND combo = GetDlgItem(page, IDC_IMAGE_USER_SETTING);
  WCHAR model[33] = {};
  std::copy_n(ex.modelName, 32, model);
  const int colors = GetColorSettingNum(c->printer, model);
  const int gammas = GetGammaSettingNum(c->printer, model);
  s = UserColorSettings{};
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  if (colors > 0 || gammas > 0) {
    s.present = true;
    s.colorCount = AddSettings(combo, c, model, colors, GetColorSettingInfo, s.colorIds, 0);
    s.gammaCount =
        AddSettings(combo, c, model, gammas, GetGammaSettingInfo, s.gammaIds, s.colorCount);
    s.present = s.colorCount + s.gammaCount > 0;
  }
  if (!s.present) {
    if (ex.coloradjust == 3) {
      ex.coloradjust = 0;
      SendDlgItemMessageW(page, IDC_IMAGE_ADJ_USER, BM_SETCHECK, BST_UNCHECKED, 0);
      SendDlgItemMessageW(page, IDC_IMAGE_ADJ_NONE, BM_SETCHECK, BST_CHECKED, 0);
    }
    for (int id : {IDC_IMAGE_ADJ_USER, IDC_IMAGE_USER_SETTING}) {
      ShowWindow(GetDlgItem(page, id), SW_HIDE);
      EnableWindow(GetDlgItem(page, id), FALSE);
    }
    return;
  }
  // The entry of the working setting.
  int item = -1;
  if (ex.ccmSettingGroup == 1) {
    for (int i = 0; i < s.gammaCount && item < 0; ++i)
      if (s.gammaIds[i] == ex.ccmSettingId) item = s.colorCount + i;
  } else {
    for (int i = 0; i < s.colorCount && item < 0; ++i)
      if (s.colorIds[i] == ex.ccmSettingId) item = i;
  }
  if (item < 0) {
    // Not among them: the first setting, and colour matching off.
    if (s.colorCount > 0) {
      ex.ccmSettingGroup = 0;
      ex.ccmSettingId = s.colorIds[0];
    } else {
      ex.ccmSettingGroup = 1;
      ex.ccmSettingId = s.gammaIds[0];
    }
    item = 0;
    ex.coloradjust = 0;
    for (int id : {IDC_IMAGE_ADJ_NONE, IDC_IMAGE_ADJ_FILE, IDC_IMAGE_ADJ_SOFT, IDC_IMAGE_ADJ_USER})
      SendDlgItemMessageW(page, id, BM_SETCHECK,
                          id == IDC_IMAGE_ADJ_NONE ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableWindow(combo, FALSE);
  }
  // The combo is sorted by item data, which is its position here.
  const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == item) {
      SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
      break;
    }
}

bool SelectUserColorSetting(SheetContext* c, LPARAM item) {
  const UserColorSettings& s = g_settings;
  VLDEVMODEEX& ex = *c->ex;
  SHORT group = 0, id = 0;
  if (item >= 0 && item < s.colorCount) {
    id = s.colorIds[item];
  } else if (item >= s.colorCount && item < s.colorCount + s.gammaCount) {
    group = 1;
    id = s.gammaIds[item - s.colorCount];
  } else {
    return false;
  }
  const bool changed = ex.ccmSettingGroup != group || ex.ccmSettingId != id;
  ex.ccmSettingGroup = group;
  ex.ccmSettingId = id;
  return changed;
}

}  // namespace vl::ui::image
