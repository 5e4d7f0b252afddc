// The printing preferences or the printer properties of an installed
// printer, opened headless as vl-props opens them and worked by the scripted
// user. The machine root is put back as it was after each run, so that what
// one input's OK stored (settings INI, saved sets, printer data) does not
// change how the next input runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/testing/script.h"
#include "platform/win/devmode.h"

namespace fuzz {

// Installs the printer of the model (once), then runs setUp (when given)
// before the machine root is taken as the state every run starts from.
void InstallSheetPrinter(const std::function<void()>& setUp = nullptr);
const std::u16string& SheetPrinterName();

// Runs the document sheet (from in when given) or the device sheet with the
// actions; an OK or Cancel is added when the actions end without one.
void RunSheet(bool device, std::vector<user::ScriptAction> actions, const DEVMODEW* in = nullptr);

// Puts the files of the machine root back as they were when the printer was
// installed (RunSheet does it after each run).
void RestoreMachineRoot();

}  // namespace fuzz
