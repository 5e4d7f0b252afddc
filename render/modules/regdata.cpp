#include "render/modules/regdata.h"

#include <cstring>

#include "platform/eng/eng.h"
#include "render/driver/globals.h"
#include "render/pdev.h"

namespace {

constexpr ULONG kBandingLimit = 32;
constexpr ULONG kDivisionMin = 0x10000;
constexpr ULONG kDivisionMax = 0x100000;

// A 32-bit value, or fallback when it is missing or not four bytes.
ULONG ReadDword(HANDLE printer, const char16_t* name, ULONG fallback) {
  WCHAR value[32]{};
  for (int i = 0; name[i] && i < 31; ++i) value[i] = name[i];
  DWORD type = 0, needed = 0;
  ULONG data = 0;
  DWORD rc = EngGetPrinterData(printer, value, &type, reinterpret_cast<LPBYTE>(&data), sizeof data,
                               &needed);
  if (rc != ERROR_SUCCESS || needed != sizeof data) return fallback;
  return data;
}

// A string value into a zero-filled field of `chars` wide characters: its
// size is asked first, and a value that would leave no terminator leaves
// the field empty. Returns the bytes read.
ULONG ReadString(HANDLE printer, const char16_t* name, WCHAR* field, ULONG chars) {
  std::memset(field, 0, chars * sizeof(WCHAR));
  WCHAR value[32]{};
  for (int i = 0; name[i] && i < 31; ++i) value[i] = name[i];
  DWORD type = 0, needed = 0;
  DWORD rc = EngGetPrinterData(printer, value, &type, nullptr, 0, &needed);
  if ((rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) || needed == 0) return 0;
  const ULONG room = (chars - 1) * sizeof(WCHAR);
  if (needed > room) return 0;
  DWORD got = 0;
  rc = EngGetPrinterData(printer, value, &type, reinterpret_cast<LPBYTE>(field), needed, &got);
  if (rc != ERROR_SUCCESS) {
    std::memset(field, 0, chars * sizeof(WCHAR));
    return 0;
  }
  return needed;
}

}  // namespace

void GetRegData(PDEV* pdev) {
  HANDLE h = pdev->hPrinter;
  ULONG banding = ReadDword(h, u"Banding", 0);
  pdev->band.bandCount = LONG(banding >= kBandingLimit ? 0 : banding);

  ULONG division = ReadDword(h, u"Division", DIVISION_DEFAULT);
  Division = division < kDivisionMin || division > kDivisionMax ? DIVISION_DEFAULT : division;

  pdev->printerData.cbDefaultFont =
      ReadString(h, u"DefaultFont", pdev->printerData.defaultFont, 33);
  pdev->printerData.fallDownType = ReadDword(h, u"FallDownType", 0);
  pdev->printerData.speed = ReadDword(h, u"Speed", 1) > 0 ? 1 : 0;
  pdev->printerData.DrvComp = ReadDword(h, u"DrvComp", 1) ? 1 : 0;
  ReadString(h, u"ColorModule2", pdev->printerData.ColorModule2, 32);
  ReadString(h, u"SuperColor2", pdev->printerData.SuperColor2, 32);
  ReadString(h, u"CompressModule2", pdev->printerData.CompressModule2, 32);
}
