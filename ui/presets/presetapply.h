// Rebuilding a DEVMODE from a settings set or from the model defaults, one
// group of settings per page, with the conversions the model defaults use.
#pragma once

#include "model/devmode.h"
#include "ui/common/presetslot.h"

struct SheetContext;

// Where the settings come from: a saved set (its paper part only when the
// set carries it) or the model defaults (always with the paper part).
struct PresetSource {
  const PRINFO* info;
  const UIDEFAULT* ui;
  bool savedSet;
  bool withPaper() const { return !savedSet || ui->UDDriverSetting_Pinfof != 0; }
};

void ApplyLayoutGroup(const PresetSource& s, VLDEVMODE* dm);
void ApplyPaperFeedGroup(const PresetSource& s, VLDEVMODE* dm);
void ApplyJobGroup(const PresetSource& s, VLDEVMODE* dm);
void ApplyImageGroup(const PresetSource& s, VLDEVMODE* dm);
void ApplyAdvancedGroup(const PresetSource& s, VLDEVMODE* dm);
void ApplyWatermarkGroup(const PresetSource& s, VLDEVMODE* dm);
// On resident-font models: dmTTOption and useFontSubst, and, when a sheet
// with a resident-font table is given, the sheet's font-substitution list
// rebuilt from the resident fonts' default families.
void ApplyFontGroup(const PresetSource& s, VLDEVMODE* dm, SheetContext* sheet = nullptr);
void ApplyOverlayGroup(const PresetSource& s, VLDEVMODE* dm);
void ApplySpoolGroup(const PresetSource& s, VLDEVMODE* dm);

// Every group in order (fonts on resident-font models only) from the slot.
// A sheet's callers pass the sheet, whose font-substitution list belongs to
// the font group; without one only dm changes (a caller that takes a part
// of the result).
void ApplyPreset(const PresetSlot& slot, VLDEVMODE* dm, SheetContext* sheet = nullptr);
// The same from the model's defaults record and the sheet's PRINFO copy;
// FALSE when the model has no entry.
BOOL RestoreModelDefaults(const PRINFO& info, VLDEVMODE* dm, SheetContext* sheet = nullptr);
