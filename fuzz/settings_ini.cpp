// The settings INI of the Windows directory (VARN.ini) through the
// user-paper list and the merges of the shipped user papers and watermarks.
// The input is the settings INI, then after a NUL byte the shipped-list INI
// (as shipped when the input does not reach it).
#include <cstdio>
#include <string>

#include "fuzz/machine.h"
#include "model/datfile.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"

namespace {
const char16_t kModel[] = u"VYR VELLORA Color 3500";
std::string g_shipped;

void Replace(const std::string& host, const std::string& bytes) {
  fuzz::Write(host + ".new", bytes);
  std::rename((host + ".new").c_str(), host.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallModelData(u"VARNPROP.DLL");
  GetBinaryFileDataEx(kModel, nullptr, TRUE);
  g_shipped = fuzz::Read(fuzz::DriverFile("VLSHIP.INI"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  WCHAR name[MAX_PATH];
  GetSettingsIniName(name, MAX_PATH);
  Replace(fuzz::WindowsFile("VARN.ini"), in.part(0));
  Replace(fuzz::DriverFile("VLSHIP.INI"), in.left() ? in.rest() : g_shipped);
  const PRINFO* info = GetPrinterInfo(kModel);
  for (int round = 0; round < 2; ++round) {
    BuildUDPInfo(TRUE);
    for (DWORD mode = 1; mode <= 15; ++mode) {
      for (DWORD filter : {DWORD(0), VL_UDP_NOFILTER, VL_UDP_INVERTFILTER}) {
        for (WORD id : {WORD(0), WORD(276), WORD(277), WORD(300), WORD(0xFFFF)}) {
          alignas(8) BYTE out[512];
          GetUDPInfo(info, mode | filter, out, DWORD(sizeof out), id);
          GetUDPInfo(info, mode | filter, out, DWORD(7), id);
        }
      }
    }
    // Then the shipped lists merged in, and the list read again.
    if (round == 0) {
      MergeUserDefPaper();
      WCHAR ship[VL_DATAPATH_CHARS];
      GetShimukeIniFileName(ship, TRUE);
      MergeWatermarkList(ship);
    }
  }
  FreeUDPInfo();
  return 0;
}
