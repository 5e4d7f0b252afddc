// What the preset operations of a page work on: the sheet's working
// DEVMODE, its PRINFO copy, its own slot for the active set, the resource
// DLLs the texts and the save dialog come from, and the sheet itself for
// what a set rebuilds outside the DEVMODE (the font-substitution list).
#pragma once

#include "model/devmode.h"
#include "platform/user/wm/user_types.h"
#include "ui/common/presetslot.h"
#include "ui/lang/resource_ids.h"

struct SheetContext;

struct PresetContext {
  VLDEVMODE* dm = nullptr;
  const PRINFO* info = nullptr;
  PresetSlot* slot = nullptr;
  HMODULE strings = nullptr;
  HMODULE dialogs = nullptr;
  HFONT font = nullptr;
  SheetContext* sheet = nullptr;  // NULL: only the DEVMODE changes
};
