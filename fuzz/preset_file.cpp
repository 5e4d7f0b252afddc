// A saved settings set's file (4110 bytes: a record count, the set's PRINFO
// and UIDEFAULT records) as the user picks the set on the printing
// preferences: read, applied to the sheet's settings, shown on every page
// and compared with the set, then committed with OK. The set is saved once
// through the sheet itself (button 142 and the name dialog); each input
// replaces its file.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/machine.h"
#include "fuzz/sheet.h"

namespace {

std::string g_setFile;

std::vector<user::ScriptAction> Actions(const char* script) {
  std::vector<user::ScriptAction> actions;
  std::string error;
  if (!user::ParseScript(script, &actions, &error)) std::abort();
  return actions;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallSheetPrinter([] {
    fuzz::RunSheet(false, Actions("click 142; type 2111 \"Fuzz set\"; ok; ok"));
    namespace fs = std::filesystem;
    for (const auto& f : fs::recursive_directory_iterator(fuzz::Root()))
      if (f.path().extension() == ".B3") g_setFile = f.path().string();
  });
  if (g_setFile.empty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Write(g_setFile, data, size);
  fuzz::RunSheet(false, Actions("pick 141 #2; page 2; page 3; page 4; page 1; ok"));
  return 0;
}
