// The preset operations' view of a sheet's context.
#pragma once

#include "ui/common/context.h"
#include "ui/presets/presetcontext.h"

inline PresetContext PresetContextOf(SheetContext* sheet) {
  PresetContext p;
  if (!sheet) return p;
  p.dm = &sheet->working;
  p.info = &sheet->printerInfo;
  p.slot = &sheet->presetSlot;
  p.strings = sheet->strings;
  p.dialogs = sheet->dialogs;
  p.font = sheet->dialogFont;
  p.sheet = sheet;
  return p;
}
