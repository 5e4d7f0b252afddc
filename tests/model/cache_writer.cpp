// Writes the table caches of the shipped models under a machine root, as the
// interface DLL does at printer installation, for the rendering driver's copy
// of the model layer to map: cache_writer <machine root>.
#include "model/datfile.h"
#include "model/modeltable.h"
#include "platform/files/files.h"
#include "platform/locale/locale.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  files::SetMachineRoot(argv[1]);
  locale::SetUserDefault(2057);
  std::u16string module = files::DriverDirectory() + u"\\VARNPROP.DLL";
  VLSetModulePath(nullptr, module.c_str());
  for (const char16_t* model :
       {u"VYR VELLORA Color 3500", u"VYR VELLORA Color 2200", u"VYR VELLORA Mono 1800"}) {
    if (!GetBinaryFileDataEx(model, nullptr, TRUE) && !GetUDDetailTBL(model)) return 1;
  }
  return 0;
}
