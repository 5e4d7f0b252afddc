// A vl-props script of user actions: read by the script reader and, when it
// reads, worked on the printing preferences of an installed printer (or its
// printer properties when the script's first line is "#device", a comment
// that vl-props reads past) as vl-props works it, ending with OK unless the
// script ends with OK or Cancel.
#include <string>
#include <vector>

#include "fuzz/sheet.h"

namespace {
// A person gives up long before: bounds the time one input takes.
constexpr size_t kMaxActions = 40;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallSheetPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<user::ScriptAction> actions;
  std::string error;
  if (!user::ParseScript(script, &actions, &error) || actions.size() > kMaxActions) return 0;
  fuzz::RunSheet(script.rfind("#device\n", 0) == 0, std::move(actions));
  return 0;
}
