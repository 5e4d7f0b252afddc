// The model's data files (common INI, shipped-list INI, model INI and its
// custom INI) through the model-table build, as the interface DLL rebuilds
// the tables and writes the caches. The input holds the files in that order,
// separated by NUL bytes; a file the input does not reach stays as shipped.
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/machine.h"
#include "fuzz/model_walk.h"
#include "model/devmode_defaults.h"
#include "model/userpaper.h"

namespace {
const char16_t kModel[] = u"VYR VELLORA Color 3500";
const char* const kFiles[] = {"VLCOMMON.INI", "VLSHIP.INI", "VLC35.INI", "VLC35C.INI"};
std::string g_shipped[4];

// A fresh file each time, so nothing keyed on the old file survives.
void Replace(const std::string& host, const std::string& bytes) {
  fuzz::Write(host + ".new", bytes);
  std::rename((host + ".new").c_str(), host.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallModelData(u"VARNPROP.DLL");
  for (int i = 0; i < 4; ++i) g_shipped[i] = fuzz::Read(fuzz::DriverFile(kFiles[i]));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  for (int i = 0; i < 4; ++i) {
    const bool given = in.left() > 0;
    Replace(fuzz::DriverFile(kFiles[i]), given ? in.part(0) : g_shipped[i]);
  }
  FreeModelTable();
  FreeUDPInfo();
  short stamp[6] = {};
  GetBinaryFileDataEx(kModel, stamp, TRUE);
  fuzz::WalkModel(kModel);
  if (PRINFO* info = GetPrinterInfo(kModel)) {
    VLDEVMODE dm;
    AllDefaultVLDEVMODE(&dm, info, u"Printer", kModel);
  }
  // The caches just written read back into the same tables.
  FreeModelTable();
  GetBinaryFileDataEx(kModel, stamp, FALSE);
  fuzz::WalkModel(kModel);
  FreeModelTable();
  FreeUDPInfo();
  return 0;
}
