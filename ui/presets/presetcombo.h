// The preset controls every document page carries: combo box 141 (entry 0
// the model defaults, entry 1 the current settings, then the user's saved
// sets), button 142 (save the current settings under a new name) and
// button 143 (delete the selected set).
#pragma once

#include "ui/presets/presetcontext.h"

// Fills the combo from the user's list (first use writes the list) and
// selects presetIndex, which is set back to 0 when out of range.
void FillPresetCombo(HWND page, const PresetContext& ctx);
// Any change of a setting on a page: entry 1 becomes the selection.
void SelectCurrentSettingsPreset(HWND page, const PresetContext& ctx);
// The user picked an entry: the defaults or a saved set rebuild the
// DEVMODE (1; for a set, 0 when its file could not be read and the model
// defaults were used), entry 1 changes nothing (0).
int OnPresetSelected(HWND page, const PresetContext& ctx);
// Button 142 and 143.
void SavePresetAs(HWND page, const PresetContext& ctx);
void DeletePreset(HWND page, const PresetContext& ctx);
// A dialog's WM_COMMAND from one of the three controls: a new selection
// (CBN_SELCHANGE) is taken with OnPresetSelected, a click (BN_CLICKED)
// saves or deletes; other codes do nothing. True when the selection
// rebuilt the DEVMODE, so the dialog shows it and marks itself changed.
bool PresetControlCommand(HWND dialog, const PresetContext& ctx, int id, int code);
