/*
 * Runs the preset combo box and its save and delete buttons, keeping three things in step: the
 * combo's entries, the user's stored list and the preset fields of the DEVMODE (index, name and
 * count). PresetControlCommand routes notifications to selecting, saving or deleting. Selecting
 * loads a set file into the context's slot and applies it to the DEVMODE, while saving captures
 * the DEVMODE into that slot and writes it out. FillPresetCombo has to run first, since the other
 * operations count on entries 0 and 1 being the two fixed ones.
 */
#include "ui/presets/presetcombo.h"

#include <algorithm>

#include "model/modeltable.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcapture.h"
#include "ui/presets/presetfile.h"
#include "ui/presets/presetnamedialog.h"
#include "ui/presets/presetpaths.h"

namespace {

// Cuts a long name at VL_PRESET_NAME_CHARS and then writes the terminator, so presetName needs
// room for one character more. Characters behind the terminator stay as they were.
void SetName(VLDEVMODE* dm, const std::u16string& name) {
  size_t i = 0;
  for (; i < name.size() && i < size_t(VL_PRESET_NAME_CHARS); ++i) dm->ex.presetName[i] = name[i];
  dm->ex.presetName[i] = 0;
}

std::u16string ItemText(HWND page, int index) {
  HWND combo = GetDlgItem(page, VL_PRESET_COMBO);
  LRESULT len = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
  // Covers CB_ERR, which is negative, as well as an empty entry and an unreasonably long one;
  // callers get an empty string for all of them.
  if (len <= 0 || len > 1024) return u"";
  // CB_GETLBTEXT also writes a terminator, so the buffer has one extra character that the resize
  // below removes.
  std::u16string text(size_t(len) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
  text.resize(size_t(len));
  return text;
}

// The model's own records: the sheet's PRINFO copy and the shared defaults.
bool ModelSlot(const PresetContext& ctx, PresetSlot* out) {
  const UIDEFAULT* ui = GetUIDefauleTBL(ctx.info->modelName);
  // Without defaults for the model, out is left untouched and the callers skip loading or saving.
  if (!ui) return false;
  out->info = *ctx.info;
  out->ui = *ui;
  return true;
}

}  // namespace

void FillPresetCombo(HWND page, const PresetContext& ctx) {
  VLDEVMODEEX& x = ctx.dm->ex;
  const PresetList list = PresetListFor(x.modelName);
  const std::u16string defaults = LoadLangText(ctx.strings, IDS_PRESET_DEFAULTS, 64);
  const std::u16string current = LoadLangText(ctx.strings, IDS_PRESET_CURRENT, 64);
  // A list written just now holds no saved sets, so an index carried in the DEVMODE has nothing to
  // refer to.
  if (InitPresetList(list, defaults, current)) x.presetIndex = 0;
  HWND combo = GetDlgItem(page, VL_PRESET_COMBO);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(defaults.c_str()));
  SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(current.c_str()));
  for (int n : ReadPresetEntries(list)) {
    // Numbers 1 and 2 are the fixed entries already added above from the language texts.
    if (n <= 2 || n > VL_PRESET_MAX) continue;
    std::u16string name = ReadPresetName(list, n);
    if (!name.empty()) SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(name.c_str()));
  }
  // ReadPresetCount gives -1 when the count is absent, which is stored as 0.
  x.presetCount = SHORT(std::max(ReadPresetCount(list), 0));
  // The count includes the two fixed entries, so with a count of 5 the valid indexes are 0 to 4
  // and an index of 5 falls back to 0.
  if (x.presetIndex < 0 || x.presetIndex >= x.presetCount) x.presetIndex = 0;
  SendMessageW(combo, CB_SETCURSEL, WPARAM(x.presetIndex), 0);
}

// Changes index, selection and name together. CB_SETCURSEL sends no CBN_SELCHANGE, so this does
// not lead back into OnPresetSelected.
void SelectCurrentSettingsPreset(HWND page, const PresetContext& ctx) {
  ctx.dm->ex.presetIndex = 1;
  SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_SETCURSEL, 1, 0);
  SetName(ctx.dm, ItemText(page, 1));
}

int OnPresetSelected(HWND page, const PresetContext& ctx) {
  VLDEVMODEEX& x = ctx.dm->ex;
  const SHORT old = x.presetIndex;
  const int sel = int(SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_GETCURSEL, 0, 0));
  if (sel < 0) return 0;
  x.presetIndex = SHORT(sel);
  // Must precede FindPreset below, which searches for the name stored here.
  SetName(ctx.dm, ItemText(page, sel));
  int result = 0;
  if (sel == 0) {
    RestoreModelDefaults(*ctx.info, ctx.dm, ctx.sheet);
    result = 1;
  } else if (sel >= 2) {
    PresetSlot model{};
    if (ModelSlot(ctx, &model)) {
      const PresetList list = PresetListFor(x.modelName);
      // Searches by name because combo positions and file numbers drift apart: once set 3 is
      // removed from "1,2,3,4,", combo entry 2 is the set with number 4.
      const int n = FindPreset(list, x.presetName);
      if (n) {
        result =
            LoadPresetFile(PresetFilePath(x.modelName, n).c_str(), x.modelName, model, ctx.slot);
      } else {
        // A name the list no longer holds has no set file: the model's records.
        *ctx.slot = model;
      }
      // Applied even when the file could not be read, since LoadPresetFile has then filled the
      // slot with the model's records.
      ApplyPreset(*ctx.slot, ctx.dm, ctx.sheet);
    }
  }
  if (x.presetIndex != old) MarkPageChanged(page);
  return result;
}

void SavePresetAs(HWND page, const PresetContext& ctx) {
  VLDEVMODEEX& x = ctx.dm->ex;
  // The count includes the two fixed entries, so saving stops at 16, which is fourteen saved sets.
  // A count of 15 still lets one more in.
  if (x.presetCount > 15) {
    MessageBoxW(page, LoadLangText(ctx.strings, IDS_PRESET_LIST_FULL).c_str(), nullptr,
                MB_ICONWARNING);
    return;
  }
  const PresetList list = PresetListFor(x.modelName);
  PresetNameParams params;
  params.list = &list;
  params.dm = ctx.dm;
  params.strings = ctx.strings;
  params.font = ctx.font;
  if (LangDialogBox(ctx.dialogs, ctx.dialogs, IDD_SAVE_SETTINGS, page, PresetNameDlgProc,
                    LPARAM(&params)) != IDOK)
    return;
  HWND combo = GetDlgItem(page, VL_PRESET_COMBO);
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(x.presetName));
  SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
  x.presetIndex = SHORT(at);
  // The number picks the set file. If the list already holds this name, its existing number comes
  // back and that file is overwritten.
  const int n = AddPresetEntry(list, x.presetName);
  x.presetCount = SHORT(std::max(ReadPresetCount(list), 0));
  PresetSlot model{};
  if (ModelSlot(ctx, &model)) {
    // The slot becomes the new set as well as the data written to disk, so it matches the entry
    // just selected.
    CapturePreset(model, *ctx.dm, ctx.slot);
    SavePresetFile(PresetFilePath(x.modelName, n).c_str(), *ctx.slot);
  }
  SetFocus(combo);
  MarkPageChanged(page);
}

void DeletePreset(HWND page, const PresetContext& ctx) {
  VLDEVMODEEX& x = ctx.dm->ex;
  const std::u16string ask = LoadLangText(ctx.strings, IDS_PRESET_CONFIRM_DELETE);
  if (!ask.empty() &&
      MessageBoxW(page, ask.c_str(), LoadLangText(ctx.strings, IDS_WARNING_CAPTION).c_str(),
                  MB_ICONWARNING | MB_YESNO) != IDYES)
    return;  // only a Yes deletes: a box closed unanswered keeps the set
  const int sel = int(SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_GETCURSEL, 0, 0));
  // Refuses the two fixed entries and also CB_ERR, returned when nothing is selected.
  if (sel < 2) return;
  x.presetIndex = SHORT(sel);
  SetName(ctx.dm, ItemText(page, sel));
  const PresetList list = PresetListFor(x.modelName);
  // Has to run before the selection moves, because SelectCurrentSettingsPreset replaces presetName
  // with the text of entry 1. The list entry goes but the set file stays, and a later save that
  // reuses the number overwrites it.
  RemovePresetEntry(list, x.presetName);
  if (SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_DELETESTRING, WPARAM(sel), 0) >= 0)
    SelectCurrentSettingsPreset(page, ctx);
  // The count the list now holds: a set that was not in it leaves it as it was.
  x.presetCount = SHORT(std::max(ReadPresetCount(list), 0));
  MarkPageChanged(page);
}

bool PresetControlCommand(HWND dialog, const PresetContext& ctx, int id, int code) {
  switch (id) {
    case VL_PRESET_COMBO:
      // The code is tested first, so other combo notifications never touch the DEVMODE.
      return code == CBN_SELCHANGE && OnPresetSelected(dialog, ctx) != 0;
    case VL_PRESET_SAVE:
      if (code == BN_CLICKED) SavePresetAs(dialog, ctx);
      return false;
    case VL_PRESET_DELETE:
      if (code == BN_CLICKED) DeletePreset(dialog, ctx);
      return false;
    default:
      return false;
  }
}
